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
source "$(dirname "$0")/cost.bash"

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
  read -r fp fs fw ff < <(measure_on_xvfb "$size" "$depth" "$ini" lumivortex /s)
  read -r sp ss sw sf < <(measure_on_xvfb "$size" "$depth" "$ini" lumivortex-saver --root)
  pct() { awk -v t="$1" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }
  printf '%-16s %-12s %12s %12s %12s %10s\n' "$name" full-screen "$(pct $fp)" "$(pct $fs)" "$fw" "$ff"
  printf '%-16s %-12s %12s %12s %12s %10s\n' "$name" saver "$(pct $sp)" "$(pct $ss)" "$sw" "$sf"
  # Also per frame, since the two may not come to the same frame rate.
  awk -v a="$sp" -v b="$fp" -v fa="$sf" -v fb="$ff" -v n="$name" 'BEGIN {
    per_frame = (b > 0 && fa > 0 && fb > 0) ? (a / fa) / (b / fb) : 0
    printf "%-16s saver / full-screen: %.2f, per frame %.2f\n", n, b ? a / b : 0, per_frame }'
done
