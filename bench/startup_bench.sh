#!/usr/bin/env bash
# Start-up to the composer shown, side by side with a bare Qt widget window: the real app (an
# unmodified build/<preset>/src/tolvane) with no queue, with a pending queue of 100 photo moments on
# disk (1.5 MB JPEG each, about 200 MB of JSON) and with a draft that holds a photo (the same JPEG),
# against bench/startup/BareWindow.cpp.
# The shown probe is preloaded into every program and ends it once its window is on screen;
# shown_timer times start to the probe's signal (the process's teardown left out), the three
# programs taking turns run by run. Medians, and each app median over the bare window's (the goal
# is at most 1.3, on two processors too: taskset -c 0,1). On the offscreen platform, on a real X
# server (xvfb-run) and on Wayland under GNOME's compositor (mutter, headless, started through
# scripts/test-services/wayland), one after the other. Runs with the page cache warm (warm-up
# runs), fresh HOME and XDG folders and no session bus of the host. The queue's loading rate
# (Google Benchmark) follows.
#
#   bench/startup_bench.sh [build-dir]      (default: build/release, built here if needed)
# RUNS=30 and WARMUP=5 set the counts (at least 20 runs are worth reading). PLATFORMS="offscreen
# xvfb mutter" by default (xvfb and mutter are skipped with a note where they cannot run); XVFB=1
# means xvfb only, XVFB=0 offscreen only. HYPERFINE=1 also times start to the end of the process
# with hyperfine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-30}
warmup=${WARMUP:-5}
case ${XVFB:-} in
  1) platforms=xvfb ;;
  0) platforms=offscreen ;;
  *) platforms=${PLATFORMS:-offscreen xvfb mutter} ;;
esac
if ((runs < 20)); then echo "startup_bench: RUNS=$runs: medians of fewer than 20 runs are noise" >&2; fi

if [[ $build == build/release && ! -d $build ]]; then cmake --preset release >/dev/null; fi
cmake --build "$build" -j "${JOBS:-4}" --target tolvane bare_window_start tolvane_shown_probe shown_timer queue_bench \
  >/dev/null
app=$(realpath "$build/src/tolvane")
bare=$(realpath "$build/bench/bare_window_start")
probe=$(realpath "$build/bench/libtolvane_shown_probe.so")
queue_bench=$(realpath "$build/bench/queue_bench")
shown_timer=$(realpath "$build/bench/shown_timer")

work=$(mktemp -d "${TMPDIR:-/tmp}/startup-bench.XXXXXX")
compositor_state=$work/compositor
cleanup() {
  [[ -d $compositor_state ]] && TOLVANE_BINARY_DIR=$compositor_state scripts/test-services/wayland stop mutter
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work"/{home,config,cache,runtime,empty,queue,draft}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
export LC_ALL="${LC_ALL:-C.UTF-8}"
unset DBUS_SESSION_BUS_ADDRESS
# Nothing of the host's system bus either (the composer browses for phones after its first frame).
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/no-system-bus"

echo "== fixture"
QT_QPA_PLATFORM=offscreen "$queue_bench" --write-queue "$work/queue" 100
QT_QPA_PLATFORM=offscreen "$queue_bench" --write-draft "$work/draft"

# The composer window's title: only it counts as shown for the app.
title='Tolvane·随笔'

# Runs COMMAND... on the platform: offscreen here, xcb under its own virtual X server, wayland
# under the headless mutter (started once, by start_platform).
on_platform() {
  local platform=$1
  shift
  case $platform in
    xvfb) xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb "$@" ;;
    mutter) env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$wayland_display" "$@" ;;
    *) env QT_QPA_PLATFORM=offscreen "$@" ;;
  esac
}

# Whether the platform can run here; says why not on standard error.
start_platform() {
  case $1 in
    xvfb)
      command -v xvfb-run >/dev/null && return 0
      echo "startup_bench: xvfb-run is missing (package xvfb): no X server run" >&2
      return 1
      ;;
    mutter)
      mkdir -p "$compositor_state"
      TOLVANE_BINARY_DIR=$compositor_state scripts/test-services/wayland start mutter >/dev/null
      local TOLVANE_WAYLAND_DISPLAY='' TOLVANE_WAYLAND_SKIP=''
      # shellcheck disable=SC1091
      source "$compositor_state/test-services/mutter.env"
      if [[ -n $TOLVANE_WAYLAND_SKIP ]]; then
        echo "startup_bench: $TOLVANE_WAYLAND_SKIP: no Wayland run" >&2
        return 1
      fi
      wayland_display=$TOLVANE_WAYLAND_DISPLAY
      ;;
  esac
}

declare -A summary
for platform in $platforms; do
  start_platform "$platform" || continue
  echo
  echo "== $platform: start to shown, teardown left out (shown_timer, $runs runs after $warmup)"
  on_platform "$platform" "$shown_timer" "$probe" "$runs" "$warmup" \
    @bare "$bare" \
    :: @app-empty "TOLVANE_SHOWN_PROBE_TITLE=$title" "XDG_DATA_HOME=$work/empty" "$app" \
    :: @app-queue "TOLVANE_SHOWN_PROBE_TITLE=$title" "XDG_DATA_HOME=$work/queue" "$app" \
    :: @app-draft "TOLVANE_SHOWN_PROBE_TITLE=$title" "XDG_DATA_HOME=$work/draft" "$app" | tee "$work/shown-$platform.txt"
  median() { awk -v l="$1" '$1 == l { print $3 }' "$work/shown-$platform.txt"; }
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
  b=$(median bare)
  e=$(median app-empty)
  q=$(median app-queue)
  d=$(median app-draft)
  summary[$platform]=$(printf '%-9s | bare %6.1f ms | app, no queue %6.1f ms (%s x) | app, 100-photo queue %6.1f ms (%s x) | app, photo draft %6.1f ms (%s x)' \
    "$platform" "$b" "$e" "$(ratio "$e" "$b")" "$q" "$(ratio "$q" "$b")" "$d" "$(ratio "$d" "$b")")

  if [[ ${HYPERFINE:-0} == 1 ]]; then
    command -v hyperfine >/dev/null || { echo "startup_bench: hyperfine is missing (scripts/bootstrap-test installs it)" >&2; exit 1; }
    echo "-- $platform: start to the end of the process (hyperfine)"
    on_platform "$platform" hyperfine -N --style basic --warmup "$warmup" --runs "$runs" \
      -n bare "env LD_PRELOAD=$probe $bare" \
      -n app-empty "env LD_PRELOAD=$probe TOLVANE_SHOWN_PROBE_TITLE=$title XDG_DATA_HOME=$work/empty $app" \
      -n app-queue "env LD_PRELOAD=$probe TOLVANE_SHOWN_PROBE_TITLE=$title XDG_DATA_HOME=$work/queue $app" \
      -n app-draft "env LD_PRELOAD=$probe TOLVANE_SHOWN_PROBE_TITLE=$title XDG_DATA_HOME=$work/draft $app"
  fi
done

echo
echo "== queue loading (PendingQueueStore::loadAll, 100 photo moments)"
QT_QPA_PLATFORM=offscreen "$queue_bench" --benchmark_filter=LoadAll --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true | tee "$work/load.txt"
rate=$(awk '/LoadAll.*_median/ { for (i = 1; i <= NF; ++i) if ($i ~ /^bytes_per_second=/) { sub("bytes_per_second=", "", $i); print $i } }' "$work/load.txt")

echo
echo "== summary ($(nproc) cores, medians of $runs runs, start to shown; goal: app at most 1.3 x the bare window)"
for platform in $platforms; do
  [[ -n ${summary[$platform]:-} ]] && echo "${summary[$platform]}"
done
echo "queue loads at $rate (goal >= 300 MB/s; M = 2^20 bytes)"
