#!/usr/bin/env bash
# Processor time of a run at the display's rate (60 Hz on Xvfb) against the
# same run limited to 30 frames a second, side by side, for /s and for the
# saver on the root, at 1080p and 4K on a private Xvfb, in one sitting.
# The target: at 30, at most 0.55 of the time at 60.
# Usage: bench/frame_rate_cost.sh [build folder] [seconds per run] [sizes...]
set -euo pipefail

build=${1:-build}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
warmup=3
source "$(dirname "$0")/cost.bash"

ini_at() {
  printf '[PROGRAMSETTINGS]\nUseIdlePriorityClass = 0\n[FRAMERATESETTINGS]\nFrameRate = %s\n' "$1"
}

hz=$(getconf CLK_TCK)
pct() { awk -v t="$1" -v s="$seconds" -v hz="$hz" 'BEGIN { printf "%.1f", 100 * t / hz / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

echo "Default settings (the desktop modulated), $seconds s per run."
printf '%-10s %-18s %10s %10s %10s | %10s %10s %10s | %8s %8s %10s\n' size run "60: prog%" "server%" "frames/s" \
  "30: prog%" "server%" "frames/s" "prog" "both" "per frame"
for size in "${sizes[@]}"; do
  for run in "lumivortex /s" "lumivortex-saver --root"; do
    # shellcheck disable=SC2086
    read -r p60 s60 _ f60 < <(measure_on_xvfb "$size" 24 "$(ini_at 0)" $run)
    # shellcheck disable=SC2086
    read -r p30 s30 _ f30 < <(measure_on_xvfb "$size" 24 "$(ini_at 30)" $run)
    per_frame=$(awk -v a="$p30" -v b="$p60" -v fa="$f30" -v fb="$f60" \
      'BEGIN { if (b > 0 && fa > 0 && fb > 0) printf "%.2f", (a / fa) / (b / fb); else printf "-" }')
    printf '%-10s %-18s %10s %10s %10s | %10s %10s %10s | %8s %8s %10s\n' "$size" "${run#lumivortex}" \
      "$(pct $p60)" "$(pct $s60)" "$f60" "$(pct $p30)" "$(pct $s30)" "$f30" \
      "$(ratio $p30 $p60)" "$(ratio $((p30 + s30)) $((p60 + s60)))" "$per_frame"
  done
done
echo "prog, both: the time at 30 over the time at 60, of the program, and of the program and the X server;"
echo "per frame: the program's time per frame at 30 over that at 60 (where the display's rate is"
echo "not reached, the run at 60 is slower than 60 and only this compares like with like)."
