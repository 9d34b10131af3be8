#!/usr/bin/env bash
# Processor time per frame of lumivortex-saver --wayland on a headless sway
# against the full-screen run (lumivortex /s) on an Xvfb of the same size,
# with the funky palette and with the default settings, in one sitting.
# As root, sway and the saver run as nobody (sway refuses root).
# Usage: bench/wayland_cost.sh [build folder] [seconds per run] [WIDTHxHEIGHT]
set -euo pipefail

build=${1:-build}
seconds=${2:-10}
size=${3:-1920x1080}
warmup=3
source "$(dirname "$0")/cost.bash"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# The frames a run presented, from its report.
frames() {
  sed -n 's/.*: \([0-9]*\) frames presented.*/\1/p' "$1" | tail -1
}

# Prints "<program ticks> <server ticks> <frames>" for /s on Xvfb.
measure_x() {
  local ini=$1
  start_xvfb -screen 0 "${size}x24" -noreset
  local server=$XVFB_PID
  local dir; dir=$(mktemp -d -p "$work")
  cp "$build/lumivortex" "$dir/"
  printf '%s' "$ini" >"$dir/lumivort.ini"
  LUMIVORTEX_REPORT_FRAMES=1 DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir "$dir/lumivortex" /s >"$dir/log" 2>&1 </dev/null &
  local program=$!
  sleep $warmup
  local p0 s0 p1 s1
  p0=$(ticks $program); s0=$(ticks $server)
  sleep "$seconds"
  p1=$(ticks $program); s1=$(ticks $server)
  kill -TERM $program; wait $program 2>/dev/null || true
  stop_xvfb
  echo "$((p1 - p0)) $((s1 - s0)) $(frames "$dir/log")"
}

# The same for the saver on a headless sway with one output of that size.
measure_wayland() {
  local ini=$1
  local dir="$work/w$RANDOM"
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  cp "$build/lumivortex-saver" "$dir/"
  printf '%s' "$ini" >"$dir/lumivort.ini"
  printf 'output HEADLESS-1 resolution %s\nxwayland disable\n' "$size" >"$dir/sway.conf"
  [ "$(id -u)" -eq 0 ] && chown -R nobody "$dir"
  local env=(env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir/runtime")
  "${as_user[@]}" "${env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    sway -c "$dir/sway.conf" >/dev/null 2>&1 </dev/null &
  local server=$!
  for _ in $(seq 100); do [ -e "$dir/runtime/wayland-1" ] && break; sleep 0.1; done
  "${as_user[@]}" "${env[@]}" WAYLAND_DISPLAY=wayland-1 LUMIVORTEX_REPORT_FRAMES=1 \
    "$dir/lumivortex-saver" --wayland >"$dir/log" 2>&1 </dev/null &
  local program=$!
  sleep $warmup
  local p0 s0 p1 s1 f0 f1
  p0=$(ticks $program); s0=$(ticks $server)
  sleep "$seconds"
  p1=$(ticks $program); s1=$(ticks $server)
  kill -TERM $program; wait $program 2>/dev/null || true
  kill -TERM $server; wait $server 2>/dev/null || true
  echo "$((p1 - p0)) $((s1 - s0)) $(frames "$dir/log")"
}

base='[PROGRAMSETTINGS]
UseIdlePriorityClass = 0
'
funky="$base[IMAGESETTINGS]
ImageSource = 1
[PLASMACOLOURSETTINGS]
PaletteSource = 2
"
defaults="$base"

hz=$(getconf CLK_TCK)
# Frames are counted over the whole run, ticks over the measured span only:
# the rate over the whole run stands for the span's.
per_frame() { awk -v t="$1" -v f="$2" -v s="$seconds" -v w="$warmup" -v hz="$hz" \
  'BEGIN { rate = f / (s + w); printf "%.2f", (rate > 0 ? 1000 * t / hz / (rate * s) : 0) }'; }
fps() { awk -v f="$1" -v s="$seconds" -v w="$warmup" 'BEGIN { printf "%.1f", f / (s + w) }'; }
printf '%-10s %-22s %10s %14s %14s\n' settings run "frames/s" "program ms/f" "server ms/f"
for name in funky defaults; do
  ini=${!name}
  read -r xp xs xf < <(measure_x "$ini")
  read -r wp ws wf < <(measure_wayland "$ini")
  printf '%-10s %-22s %10s %14s %14s\n' "$name" "/s on Xvfb" "$(fps "$xf")" "$(per_frame "$xp" "$xf")" "$(per_frame "$xs" "$xf")"
  printf '%-10s %-22s %10s %14s %14s\n' "$name" "--wayland on sway" "$(fps "$wf")" "$(per_frame "$wp" "$wf")" "$(per_frame "$ws" "$wf")"
  awk -v a="$(per_frame "$wp" "$wf")" -v b="$(per_frame "$xp" "$xf")" -v n="$name" \
    'BEGIN { printf "%-10s wayland / full-screen, program time per frame: %.2f\n", n, b ? a / b : 0 }'
done
