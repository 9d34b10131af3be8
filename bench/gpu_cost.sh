#!/usr/bin/env bash
# Processor time per frame of lumivortex-saver --root drawing on the GPU
# (LUMIVORTEX_RENDERER=gpu) against the same run drawing on the processor
# (=cpu), with the default settings (the desktop modulated), the colour wheel
# modulated and the raw plasma, at 1080p and 4K on a private Xvfb of that size,
# in one sitting. With no graphics card the GPU is a software rasteriser
# (Mesa's llvmpipe), whose worker threads are counted apart: the program's own
# threads are what a real card would leave to the processor. With PROFILE=1,
# perf samples each run over the same window and the own threads' time is
# split into the program's, the software driver's and the kernel's.
# Usage: [PROFILE=1] bench/gpu_cost.sh [build folder] [seconds per run] [sizes...]
set -euo pipefail

build=${1:-build}
seconds=${2:-8}
shift $(( $# > 2 ? 2 : $# ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
warmup=1
source "$(dirname "$0")/cost.bash"

# The threads of Mesa's drivers rather than the program's: llvmpipe's
# rasterisers ("llvmpipe-0"...) and Mesa's work queues, which it names
# "<process>:<queue><n>" (the shader cache's "lumivor:disk$0"); the
# program names none of its own threads.
DRIVER_THREADS='^llvmpipe|:'

# The software driver's code as perf names it: Mesa's libraries, LLVM and
# what llvmpipe compiles ("[JIT] tid N"). glvnd's dispatchers (libEGL.so.1,
# libGLESv2, libGLdispatch) only forward the program's calls: a card's
# driver has them too.
SOFTWARE_DRIVER='^\[JIT\]|_dri\.so|^libgallium|^libLLVM|^libglapi|^libEGL_mesa|^libGLX_mesa'
# One cpu-clock sample per this much of a thread's run time, in ns.
PROFILE_PERIOD=500000
profile=${PROFILE:-}
[ "$profile" != 0 ] || profile=
perf_pid=

# Whatever a run left when the bench is ended early goes with it.
program=
cleanup() {
  if [ -n "$perf_pid" ]; then
    kill -INT "$perf_pid" 2>/dev/null || true
    wait "$perf_pid" 2>/dev/null || true
  fi
  if [ -n "$program" ]; then
    kill -TERM "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Run time in nanoseconds: the scheduler's own count where the kernel keeps
# it, else user + system clock ticks, which are 1/CLK_TCK s coarse.
hz=$(getconf CLK_TCK)
schedstat=
[ -r /proc/self/schedstat ] && schedstat=yes

# "<tid> <run ns> <system ticks> <name>" for each thread of process $1.
threads() {
  local task stat name ns f
  for task in /proc/"$1"/task/*; do
    { read -r stat <"$task/stat" && read -r name <"$task/comm"; } 2>/dev/null || continue
    read -ra f <<<"${stat##*) }"
    if [ -n "$schedstat" ]; then
      read -r ns _ <"$task/schedstat" 2>/dev/null || continue
    else
      ns=$(( (f[11] + f[12]) * 1000000000 / hz ))
    fi
    echo "${task##*/} $ns ${f[12]} $name"
  done
}

# A run's time between two listings of threads(): "<own ns> <own system
# ticks> <driver ns> <names>" (a thread born in between counts whole; the
# names are those that ran, driver workers marked with *).
time_between() {
  awk -v driver="$DRIVER_THREADS" '
    NR == FNR { ns0[$1] = $2; sys0[$1] = $3; next }
    {
      name = $0; sub(/^[^ ]* [^ ]* [^ ]* /, "", name)
      ns = $2 - ($1 in ns0 ? ns0[$1] : 0)
      if (name ~ driver) { d += ns; name = name "*" } else { own += ns; sys += $3 - ($1 in ns0 ? sys0[$1] : 0) }
      if (ns > 0 && !(name in seen)) { seen[name] = 1; names = names (names ? "," : "") name }
      delete ns0[$1]
    }
    END {
      for (t in ns0) printf "gpu_cost: thread %s ended during the measure; its time is not counted\n", t >"/dev/stderr"
      printf "%.0f %.0f %.0f %s\n", own, sys, d, names ? names : "-"
    }' "$1" "$2"
}

now_ns() { date +%s%N; }

# Starts perf on the program's threads with its events off and turns them on
# once it is attached; perf.data goes to folder $1. perf_pid stays empty when
# it could not attach (its words are in $1/perf.err).
profile_start() {
  mkfifo "$1/perf.ctl" "$1/perf.ack"
  exec {perf_ctl}<>"$1/perf.ctl" {perf_ack}<>"$1/perf.ack"
  perf record -q -D -1 -e cpu-clock -c "$PROFILE_PERIOD" --per-thread -p "$program" \
    -o "$1/perf.data" --control "fd:$perf_ctl,$perf_ack" >/dev/null 2>"$1/perf.err" </dev/null &
  perf_pid=$!
  echo enable >&"$perf_ctl"
  local ack=
  for _ in $(seq 300); do
    read -r -t 0.1 -u "$perf_ack" ack && break
    kill -0 "$perf_pid" 2>/dev/null || break
  done
  [ "$ack" = ack ] && return
  profile_stop
  rm -f "$1/perf.data"
}

# Turns perf's events off and ends it.
profile_stop() {
  if [ -n "$perf_pid" ]; then
    local ack
    { echo disable >&"$perf_ctl" && read -r -t 10 -u "$perf_ack" ack; } || true
    kill -INT "$perf_pid" 2>/dev/null || true
    wait "$perf_pid" 2>/dev/null || true
    perf_pid=
  fi
  exec {perf_ctl}>&- {perf_ack}>&-
}

# The own threads' samples in folder $1's perf.data by where they ran:
# "<all> <program> <software driver> <kernel>" on one line, then the shared
# objects of each with their samples, or "-" with no samples.
profile_split() {
  [ -s "$1/perf.data" ] || { printf -- '-\n-\n'; return; }
  perf report -i "$1/perf.data" --stdio --sort comm,dso -n -t $'\t' 2>/dev/null |
    awk -F '\t' -v driver="$DRIVER_THREADS" -v software="$SOFTWARE_DRIVER" '
      /^#/ || NF < 4 { next }
      {
        for (i = 1; i <= NF; i++) gsub(/^ +| +$/, "", $i)
        if ($3 ~ driver) next
        if ($4 ~ software) g = 2
        else if ($4 ~ /^\[/ && $4 !~ /^\[(vdso|vsyscall|unknown)\]$/) g = 3
        else g = 1
        n[g] += $2; all += $2
        if (!((g, $4) in of)) { order[g] = order[g] SUBSEP $4 }
        of[g, $4] += $2
      }
      END {
        if (all == 0) { printf "-\n-\n"; exit }
        printf "%d %d %d %d\n", all, n[1], n[2], n[3]
        split("program,SW driver,kernel", title, ",")
        for (g = 1; g <= 3; g++) {
          k = split(substr(order[g], 2), dsos, SUBSEP); line = ""
          for (i = 1; i <= k; i++) line = line (i > 1 ? ", " : "") dsos[i] " " of[g, dsos[i]]
          printf "%s%s: %s", (g > 1 ? "; " : ""), title[g], (k ? line : "-")
        }
        printf "\n"
      }'
}

# measure SIZE INI RENDERER: one run of lumivortex-saver --root with INI as its
# lumivort.ini and LUMIVORTEX_RENDERER=RENDERER on a private Xvfb of SIZE at
# 24 bits, measured for `seconds` from `warmup` after its first frame; sets
# result to "<frames/s> <own ns> <own system ticks> <driver ns> <server ns>
# <measured ns> <drawn by> <thread names>". Not in a subshell: the cleanup
# must see the run.
measure() {
  local size=$1 ini=$2 renderer=$3
  start_xvfb -screen 0 "${size}x24" -noreset
  local server=$XVFB_PID
  local dir; dir=$(mktemp -d -p "$work")
  cp "$build/lumivortex-saver" "$dir/"
  printf '%s' "$ini" >"$dir/lumivort.ini"
  # Mesa's shader cache goes to the run's folder rather than the home.
  DISPLAY=$XVFB_DISPLAY XDG_RUNTIME_DIR=$dir XDG_CACHE_HOME=$dir LUMIVORTEX_RENDERER=$renderer \
    LUMIVORTEX_REPORT_FRAMES=1 LUMIVORTEX_STAGE_TIMES=1 \
    "$dir/lumivortex-saver" --root >/dev/null 2>"$dir/stderr" </dev/null &
  program=$!
  for _ in $(seq 600); do
    grep -qs 'stage first frame' "$dir/stderr" && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  sleep "$warmup"
  [ -z "$profile" ] || profile_start "$dir"
  local t0 t1 s0 s1
  t0=$(now_ns); threads "$program" >"$dir/p0"; s0=$(threads "$server" | awk '{ n += $2 } END { printf "%.0f\n", n }')
  sleep "$seconds"
  t1=$(now_ns); threads "$program" >"$dir/p1"; s1=$(threads "$server" | awk '{ n += $2 } END { printf "%.0f\n", n }')
  [ -z "$profile" ] || profile_stop
  kill -TERM "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
  stop_xvfb
  local fps drawn=cpu own own_sys driver names
  fps=$(sed -n 's/.* \([0-9.]*\) frames\/s$/\1/p' "$dir/stderr" | tail -1)
  grep -q 'drawing on the GPU' "$dir/stderr" && drawn=gpu
  [ "$drawn" = "$renderer" ] || grep -h 'GPU' "$dir/stderr" >&2 || true
  read -r own own_sys driver names < <(time_between "$dir/p0" "$dir/p1")
  result="${fps:-0} $own $own_sys $driver $((s1 - s0)) $((t1 - t0)) $drawn $names"
  if [ -n "$profile" ]; then
    [ -s "$dir/perf.data" ] || head -n 3 "$dir/perf.err" >&2 || true
    split=- split_objects=-
    { read -r split; read -r split_objects; } < <(profile_split "$dir") || true
  fi
}

base='[PROGRAMSETTINGS]
UseIdlePriorityClass = 0
'
# shellcheck disable=SC2034 # read through ${!name}
defaults=$base
# shellcheck disable=SC2034
builtin="${base}[IMAGESETTINGS]
ImageSource = 2
"
# shellcheck disable=SC2034
funky="${base}[IMAGESETTINGS]
ImageSource = 1
[PLASMACOLOURSETTINGS]
PaletteSource = 2
"

# Milliseconds per frame of NS nanoseconds over MEASURED ns at FPS frames/s.
per_frame() {
  awk -v ns="$1" -v m="$2" -v fps="$3" 'BEGIN { f = fps * m / 1e9; if (f > 0) printf "%.3f", ns / 1e6 / f; else printf "-" }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "-" && b != "-" && b > 0) printf "%.2f", a / b; else printf "-" }'; }
# MS times the share N of ALL samples.
share_of() { awk -v ms="$1" -v n="$2" -v all="$3" 'BEGIN { if (ms != "-" && all > 0) printf "%.3f", ms * n / all; else printf "-" }'; }

# perf must sample the kernel too: without the right to, it leaves the
# kernel out (exclude_kernel) rather than fail.
if [ -n "$profile" ]; then
  why=
  if ! command -v perf >/dev/null; then
    why="perf is not installed"
  elif ! perf record -q -e cpu-clock -o "$work/probe.data" -- true >/dev/null 2>"$work/probe.err"; then
    why=$(head -n 1 "$work/probe.err")
  elif perf evlist -v -i "$work/probe.data" 2>/dev/null | grep -Eq 'exclude_kernel[:=] *1'; then
    why="perf may not sample the kernel here (kernel.perf_event_paranoid is $(cat /proc/sys/kernel/perf_event_paranoid 2>/dev/null))"
  fi
  if [ -n "$why" ]; then
    echo "The split of the own time by where it ran needs perf sampling cpu-clock with the kernel: $why."
    profile=
  fi
fi

frame_bench=$build/bench/lumivortex_frame_bench
row='%-10s %-9s %-4s %9s %10s %10s %12s %12s %9s\n'
echo "lumivortex-saver --root, $seconds s per run, drawn by the"
echo "processor (cpu) and by the GPU (gpu), in ms of processor time per frame ($(
  [ -n "$schedstat" ] && echo "from schedstat" || echo "in 1/$hz s ticks"))."
# shellcheck disable=SC2059 # the one row format
printf "$row" size settings path frames/s own "own: sys" "GPU driver" "X server" "own g/c"
notes=()
splits=()
objects=()
split_row='%-10s %-9s %-4s %10s %10s %10s %10s %10s %8s\n'
for size in "${sizes[@]}"; do
  for name in defaults builtin funky; do
    cpu_own=-
    for renderer in cpu gpu; do
      measure "$size" "${!name}" "$renderer"
      read -r fps own own_sys driver server measured drawn names <<<"$result"
      own_ms=$(per_frame "$own" "$measured" "$fps")
      [ "$renderer" = cpu ] && cpu_own=$own_ms
      shown=$renderer
      [ "$drawn" = "$renderer" ] || shown="$renderer!"
      g_c=
      [ "$renderer" = gpu ] && g_c=$(ratio "$own_ms" "$cpu_own")
      # shellcheck disable=SC2059
      printf "$row" "$size" "$name" "$shown" "$fps" "$own_ms" \
        "$(per_frame $((own_sys * 1000000000 / hz)) "$measured" "$fps")" \
        "$(per_frame "$driver" "$measured" "$fps")" "$(per_frame "$server" "$measured" "$fps")" "$g_c"
      notes+=("$size $name $renderer: $names")
      if [ -n "$profile" ]; then
        read -r all in_program in_driver in_kernel <<<"$split"
        # shellcheck disable=SC2059
        splits+=("$(printf "$split_row" "$size" "$name" "$shown" "$own_ms" \
          "$(per_frame "$(( ${all/-/0} * PROFILE_PERIOD ))" "$measured" "$fps")" \
          "$(share_of "$own_ms" "${in_program:-0}" "${all/-/0}")" \
          "$(share_of "$own_ms" "${in_driver:-0}" "${all/-/0}")" \
          "$(share_of "$own_ms" "${in_kernel:-0}" "${all/-/0}")" "$all")")
        objects+=("$size $name $renderer: $split_objects")
      fi
    done
  done
  if [ -x "$frame_bench" ]; then
    "$frame_bench" "$size" --only memset |
      awk '$1 == "memset" { printf "%-10s memset of one 32-bpp frame: %s ms\n", $2, $5 }'
  fi
done
echo "defaults: the desktop modulated; builtin: the colour wheel modulated; funky: the raw plasma."
echo "own: the program's threads, with their system part in 1/$hz s ticks (on the GPU path"
echo "mostly the software driver writing each frame to the X server); GPU driver: Mesa's"
echo "workers (llvmpipe's rasterisers), which a graphics card would take over; X server: all"
echo "its threads. Per frame over the frame rate the program reports for its run. own g/c: own"
echo "on the GPU over own on the processor. A path marked ! was not the one drawn (the GPU could"
echo "not be set up: the program's line saying why is on the standard error)."
echo "Threads that ran (* a GPU driver worker):"
printf '  %s\n' "${notes[@]}"
if [ -n "$profile" ]; then
  echo
  echo "The own threads' time by where it ran, in ms a frame, from perf's cpu-clock samples over"
  echo "the same measured window (one each $(awk -v p="$PROFILE_PERIOD" 'BEGIN { print p / 1e6 }') ms a thread ran), Mesa's workers left out:"
  # shellcheck disable=SC2059
  printf "$split_row" size settings path own sampled program "SW driver" kernel samples
  printf '%s\n' "${splits[@]}"
  echo "own: as above; sampled: the samples' time, which should come near it. program: the own time"
  echo "outside the software driver (the program, libc, Xlib and xcb, libstdc++, Allegro, libepoxy,"
  echo "glvnd's EGL and GLES dispatch): what a graphics card would leave to the processor, plus its"
  echo "driver's own cost of handing each frame over (a few uniforms, one draw call), which cannot be"
  echo "measured here. SW driver: Mesa's software driver on the own threads (swrast_dri/libgallium,"
  echo "LLVM, libglapi, libEGL_mesa, llvmpipe's compiled code). kernel: system calls, faults and"
  echo "scheduling, on the GPU path mostly the software driver writing each frame to the X server,"
  echo "which a card presenting through DRI3 does not do. Each is the samples' share times own."
  echo "perf ran during the measures above, at a little cost to them."
  echo "Shared objects of the own threads' samples:"
  printf '  %s\n' "${objects[@]}"
fi
