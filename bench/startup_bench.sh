#!/usr/bin/env bash
# Start-up to the composer shown: the real app (an unmodified build/<preset>/src/tolvane) with no
# queue and with a pending queue of 100 photo moments on disk (1.5 MB JPEG each, about 200 MB of
# JSON), against a bare Qt widget window. The shown probe is preloaded into every program and ends
# it once its window is on screen. Two timings: hyperfine's, start to the end of the process (the
# kernel's teardown of what the process had mapped included), and shown_timer's, start to the
# probe's signal, teardown left out; the goal is judged on the second. Runs with the page cache
# warm (warm-up runs), fresh HOME and XDG folders, no session bus of the host, and the offscreen
# platform; XVFB=1 runs it under xvfb-run on a real X server instead. The queue's loading rate
# (Google Benchmark) follows.
#
#   bench/startup_bench.sh [build-dir]      (default: build/release, built here if needed)
# RUNS=30 and WARMUP=5 set hyperfine's counts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-30}
warmup=${WARMUP:-5}

if [[ ${XVFB:-0} == 1 && -z ${TOLVANE_STARTUP_IN_XVFB:-} ]]; then
  command -v xvfb-run >/dev/null || { echo "startup_bench: xvfb-run is missing" >&2; exit 1; }
  TOLVANE_STARTUP_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
command -v hyperfine >/dev/null || { echo "startup_bench: hyperfine is missing (scripts/bootstrap-test installs it)" >&2; exit 1; }
if [[ $build == build/release && ! -d $build ]]; then cmake --preset release >/dev/null; fi
cmake --build "$build" -j "${JOBS:-4}" --target tolvane bare_window_start tolvane_shown_probe shown_timer queue_bench \
  >/dev/null
app=$(realpath "$build/src/tolvane")
bare=$(realpath "$build/bench/bare_window_start")
probe=$(realpath "$build/bench/libtolvane_shown_probe.so")
queue_bench=$(realpath "$build/bench/queue_bench")
shown_timer=$(realpath "$build/bench/shown_timer")

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"/{home,config,cache,runtime,empty,queue}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export LC_ALL="${LC_ALL:-C.UTF-8}"
unset DBUS_SESSION_BUS_ADDRESS
if [[ -n ${TOLVANE_STARTUP_IN_XVFB:-} ]]; then export QT_QPA_PLATFORM=xcb; else export QT_QPA_PLATFORM=offscreen; fi

echo "== fixture"
QT_QPA_PLATFORM=offscreen "$queue_bench" --write-queue "$work/queue" 100

# The composer window's title: only it counts as shown for the app.
title='Tolvane·随笔'
hyperfine -N --style basic --warmup "$warmup" --runs "$runs" --export-csv "$work/times.csv" \
  -n bare "env LD_PRELOAD=$probe $bare" \
  -n app-empty "env LD_PRELOAD=$probe TOLVANE_SHOWN_PROBE_TITLE=$title XDG_DATA_HOME=$work/empty $app" \
  -n app-queue "env LD_PRELOAD=$probe TOLVANE_SHOWN_PROBE_TITLE=$title XDG_DATA_HOME=$work/queue $app"

echo
echo "== start to shown, teardown left out (shown_timer)"
shown() { "$shown_timer" "$probe" "$runs" "$warmup" "$@"; }
s_bare=$(shown "$bare")
s_empty=$(XDG_DATA_HOME=$work/empty TOLVANE_SHOWN_PROBE_TITLE=$title shown "$app")
s_queue=$(XDG_DATA_HOME=$work/queue TOLVANE_SHOWN_PROBE_TITLE=$title shown "$app")
printf '   %-10s %s\n' bare "$s_bare" app-empty "$s_empty" app-queue "$s_queue"
median() { awk '{ print $2 }' <<<"$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo
echo "== queue loading (PendingQueueStore::loadAll, 100 photo moments)"
QT_QPA_PLATFORM=offscreen "$queue_bench" --benchmark_filter=LoadAll --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true | tee "$work/load.txt"
rate=$(awk '/LoadAll.*_median/ { for (i = 1; i <= NF; ++i) if ($i ~ /^bytes_per_second=/) { sub("bytes_per_second=", "", $i); print $i } }' "$work/load.txt")

echo
echo "== summary ($QT_QPA_PLATFORM, $(nproc) cores, medians)"
printf 'bare window %s ms | app, no queue %s ms (%s x) | app, 100-photo queue %s ms (%s x, goal < 1.5) | queue loads at %s (goal >= 300 MB/s; M = 2^20 bytes)\n' \
  "$(median "$s_bare")" "$(median "$s_empty")" "$(ratio "$(median "$s_empty")" "$(median "$s_bare")")" \
  "$(median "$s_queue")" "$(ratio "$(median "$s_queue")" "$(median "$s_bare")")" "$rate"
