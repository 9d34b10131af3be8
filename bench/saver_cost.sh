#!/usr/bin/env bash
# Processor time and wake-ups of lumivortex-saver drawing into the root window
# against the full-screen run (lumivortex /s) with the same settings, on a
# private Xvfb (1024x768 unless a size is given).
# Usage: bench/saver_cost.sh [build folder] [seconds per run] [depth] [WIDTHxHEIGHT]
set -euo pipefail

build=${1:-build}
seconds=${2:-10}
depth=${3:-24}
size=${4:-1024x768}
warmup=3
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$here/scripts/xvfb.bash"

# User + system time of a process so far, in clock ticks.
ticks() {
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Prints "<program ticks> <server ticks> <wake-ups/s> <frames/s>" for one run.
measure() {
  local ini=$1; shift
  start_xvfb -screen 0 "${size}x$depth" -noreset
  local server=$XVFB_PID
  local dir; dir=$(mktemp -d -p "$work")
  cp "$build/lumivortex" "$build/lumivortex-saver" "$dir/"
  printf '%s' "$ini" >"$dir/lumivort.ini"
  DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir LUMIVORTEX_REPORT_FRAMES=1 "$dir/$@" >/dev/null 2>"$dir/stderr" </dev/null &
  local program=$!
  sleep $warmup
  local p0 s0 p1 s1 w0 w1
  p0=$(ticks $program); s0=$(ticks $server); w0=$(wakeups $program)
  sleep "$seconds"
  p1=$(ticks $program); s1=$(ticks $server); w1=$(wakeups $program)
  kill -TERM $program; wait $program 2>/dev/null || true
  stop_xvfb
  local fps; fps=$(sed -n 's/.* \([0-9.]*\) frames\/s$/\1/p' "$dir/stderr" | tail -1)
  echo "$((p1 - p0)) $((s1 - s0)) $(((w1 - w0) / seconds)) ${fps:-0}"
}

# Voluntary and involuntary context switches of all threads so far.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}

base='[PROGRAMSETTINGS]
UseIdlePriorityClass = 0
'
funky="$base[IMAGESETTINGS]
ImageSource = 1
[PLASMACOLOURSETTINGS]
PaletteSource = 2
"
builtin="$base[IMAGESETTINGS]
ImageSource = 2
"
defaults=$base

hz=$(getconf CLK_TCK)
printf '%-16s %-12s %12s %12s %12s %10s\n' settings run "program %" "server %" "wake-ups/s" "frames/s"
for name in funky builtin defaults; do
  ini=${!name}
  read -r fp fs fw ff < <(measure "$ini" lumivortex /s)
  read -r sp ss sw sf < <(measure "$ini" lumivortex-saver --root)
  pct() { awk -v t="$1" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }
  printf '%-16s %-12s %12s %12s %12s %10s\n' "$name" full-screen "$(pct $fp)" "$(pct $fs)" "$fw" "$ff"
  printf '%-16s %-12s %12s %12s %12s %10s\n' "$name" saver "$(pct $sp)" "$(pct $ss)" "$sw" "$sf"
  # Also per frame, since the two may not come to the same frame rate.
  awk -v a="$sp" -v b="$fp" -v fa="$sf" -v fb="$ff" -v n="$name" 'BEGIN {
    per_frame = (b > 0 && fa > 0 && fb > 0) ? (a / fa) / (b / fb) : 0
    printf "%-16s saver / full-screen: %.2f, per frame %.2f\n", n, b ? a / b : 0, per_frame }'
done
