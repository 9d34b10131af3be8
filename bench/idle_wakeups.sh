#!/usr/bin/env bash
# Wake-ups of lumivortex-saver --idle 600 while it waits, on a private Xvfb
# (MIT-SCREEN-SAVER) and on a headless sway (its idle protocol). The wake-ups
# are the voluntary and involuntary context switches of all its threads
# (/proc/PID/task/*/status) over the measured seconds, after a warm-up; the
# processor time is its user + system time. As root, sway and the saver run
# as nobody (sway refuses root).
# Usage: bench/idle_wakeups.sh [build folder] [seconds]
set -euo pipefail

build=${1:-build}
seconds=${2:-10}
warmup=2
build=$(cd "$build" && pwd)
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../scripts/xvfb.bash"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

ticks() {
  awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n + 0 }'
}

# Prints "<wake-ups> <ticks> <threads>" of a process over the measured time.
measure() {
  local program=$1
  sleep $warmup
  local w0 p0 w1 p1
  w0=$(wakeups "$program"); p0=$(ticks "$program")
  sleep "$seconds"
  w1=$(wakeups "$program"); p1=$(ticks "$program")
  echo "$((w1 - w0)) $((p1 - p0)) $(ls /proc/"$program"/task | wc -l)"
}

report() {
  local name=$1 wakes=$2 used=$3 threads=$4
  awk -v n="$name" -v w="$wakes" -v s="$seconds" -v t="$used" -v th="$threads" 'BEGIN {
    printf "%-28s %6.2f wake-ups/s  %d ticks of processor in %d s  %d threads\n", n, w / s, t, s, th }'
}

# Xvfb.
start_xvfb -screen 0 1024x768x24
dir=$(mktemp -d -p "$work")
cp "$build/lumivortex-saver" "$dir/"
DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir "$dir/lumivortex-saver" --idle 600 \
  >"$dir/log" 2>&1 </dev/null &
program=$!
read -r wakes used threads < <(measure $program)
kill -TERM $program; wait $program 2>/dev/null || true
stop_xvfb
report "Xvfb (MIT-SCREEN-SAVER)" "$wakes" "$used" "$threads"

# A headless sway.
dir="$work/sway"
mkdir -p "$dir/runtime"
chmod 700 "$dir/runtime"
cp "$build/lumivortex-saver" "$dir/"
printf 'output HEADLESS-1 resolution 1024x768\nxwayland disable\n' >"$dir/sway.conf"
[ "$(id -u)" -eq 0 ] && chown -R nobody "$dir"
env=(env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir/runtime")
"${as_user[@]}" "${env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$dir/sway.conf" >/dev/null 2>&1 </dev/null &
server=$!
for _ in $(seq 100); do [ -e "$dir/runtime/wayland-1" ] && break; sleep 0.1; done
"${as_user[@]}" "${env[@]}" WAYLAND_DISPLAY=wayland-1 "$dir/lumivortex-saver" --idle 600 >"$dir/log" 2>&1 </dev/null &
program=$!
read -r wakes used threads < <(measure $program)
watch=$(sed -n 's/.*idleness (\(.*\))$/\1/p' "$dir/log")
kill -TERM $program; wait $program 2>/dev/null || true
kill -TERM $server; wait $server 2>/dev/null || true
report "sway ($watch)" "$wakes" "$used" "$threads"
