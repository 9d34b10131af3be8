# Sourced by the cost benchmarks: a work folder removed on exit, a private
# Xvfb, and the processor time, wake-ups and frame rate of one run on it.
# The caller sets build (a folder), seconds and warmup.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$build" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
source "$here/scripts/xvfb.bash"

# User + system time of a process so far, in clock ticks.
ticks() {
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Voluntary and involuntary context switches of all threads so far.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# measure_on_xvfb SIZE DEPTH INI PROGRAM [ARGS...]: one run of the build's
# PROGRAM with INI as its lumivort.ini on a private Xvfb of SIZE x DEPTH;
# prints "<program ticks> <server ticks> <wake-ups/s> <frames/s>" over
# `seconds` after `warmup`.
measure_on_xvfb() {
  local size=$1 depth=$2 ini=$3; shift 3
  start_xvfb -screen 0 "${size}x$depth" -noreset
  local server=$XVFB_PID
  local dir; dir=$(mktemp -d -p "$work")
  cp "$build/lumivortex" "$build/lumivortex-saver" "$dir/"
  printf '%s' "$ini" >"$dir/lumivort.ini"
  DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir LUMIVORTEX_REPORT_FRAMES=1 "$dir/$@" >/dev/null 2>"$dir/stderr" </dev/null &
  local program=$!
  sleep "$warmup"
  local p0 s0 p1 s1 w0 w1
  p0=$(ticks $program); s0=$(ticks $server); w0=$(wakeups $program)
  sleep "$seconds"
  p1=$(ticks $program); s1=$(ticks $server); w1=$(wakeups $program)
  kill -TERM $program; wait $program 2>/dev/null || true
  stop_xvfb
  local fps; fps=$(sed -n 's/.* \([0-9.]*\) frames\/s$/\1/p' "$dir/stderr" | tail -1)
  echo "$((p1 - p0)) $((s1 - s0)) $(((w1 - w0) / seconds)) ${fps:-0}"
}
