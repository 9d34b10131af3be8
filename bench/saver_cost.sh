#!/usr/bin/env bash
# Processor time of lumivortex-saver drawing into the root window against the
# full-screen run (lumivortex /s) with the same settings, on a 1024x768 Xvfb.
# Usage: bench/saver_cost.sh [build folder] [seconds per run] [depth]
set -euo pipefail

build=${1:-build}
seconds=${2:-10}
depth=${3:-24}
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

# Prints "<program ticks> <server ticks>" for one run.
measure() {
  local ini=$1; shift
  start_xvfb -screen 0 1024x768x$depth -noreset
  local server=$XVFB_PID
  local dir; dir=$(mktemp -d -p "$work")
  cp "$build/lumivortex" "$build/lumivortex-saver" "$dir/"
  printf '%s' "$ini" >"$dir/lumivort.ini"
  DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir "$dir/$@" >/dev/null 2>&1 </dev/null &
  local program=$!
  sleep $warmup
  local p0 s0 p1 s1
  p0=$(ticks $program); s0=$(ticks $server)
  sleep "$seconds"
  p1=$(ticks $program); s1=$(ticks $server)
  kill -TERM $program; wait $program 2>/dev/null || true
  stop_xvfb
  echo "$((p1 - p0)) $((s1 - s0))"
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

hz=$(getconf CLK_TCK)
printf '%-16s %-12s %12s %12s\n' settings run "program %" "server %"
for name in funky builtin; do
  ini=${!name}
  read -r fp fs < <(measure "$ini" lumivortex /s)
  read -r sp ss < <(measure "$ini" lumivortex-saver --root)
  pct() { awk -v t="$1" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }
  printf '%-16s %-12s %12s %12s\n' "$name" full-screen "$(pct $fp)" "$(pct $fs)"
  printf '%-16s %-12s %12s %12s\n' "$name" saver "$(pct $sp)" "$(pct $ss)"
  awk -v a="$sp" -v b="$fp" -v n="$name" 'BEGIN { printf "%-16s saver / full-screen: %.2f\n", n, b ? a / b : 0 }'
done
