#!/usr/bin/env bash
# What the composer does while nobody looks at it. Two ways of sitting in the tray:
#   background  started with --background, the window never opened
#   hidden      started with its window, which is hidden a few seconds later (after the splash),
#               as closing it to the tray does (bench/startup/WindowHider.cpp, preloaded)
# For each, after a settling time, the CPU ticks (utime + stime of all threads, from
# /proc/PID/stat, in 1/CLK_TCK s) and the wake-ups (context switches of every thread, from
# /proc/PID/task/*/status) over DURATION seconds; the goal is 0 ticks. Then the resident memory of
# the background composer before and after `tolvane send --photo` has it process one photo
# (queued: no phone is on the network), and the ratio.
#
# Fresh HOME and XDG folders, no session bus, and a system bus address that leads nowhere, so
# nothing reaches the host's keyring or network (the composer then runs without phone discovery,
# which is the case that used to poll). Offscreen Qt platform; XVFB=1 runs it under xvfb-run.
#
#   bench/idle_bench.sh [build-dir]       (default: build/release, built here if needed)
# RUNS=3 DURATION=60 SETTLE=40 (seconds) set the counts; HIDE_AFTER_MS=3000. The default settling
# time lets the one-off clean-ups of the first half minute pass (Qt's font cache trims itself
# once, the thread pool's idle threads end after 30 s): what is left is what goes on for good.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-3}
duration=${DURATION:-60}
settle=${SETTLE:-40}
hide_after_ms=${HIDE_AFTER_MS:-3000}

if [[ ${XVFB:-0} == 1 && -z ${TOLVANE_IDLE_IN_XVFB:-} ]]; then
  command -v xvfb-run >/dev/null || { echo "idle_bench: xvfb-run is missing" >&2; exit 1; }
  TOLVANE_IDLE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
if ((settle * 1000 <= hide_after_ms + 1000)); then
  echo "idle_bench: SETTLE must leave the window time to hide (HIDE_AFTER_MS=$hide_after_ms)" >&2
  exit 2
fi
if [[ $build == build/release && ! -d $build ]]; then cmake --preset release >/dev/null; fi
cmake --build "$build" -j "${JOBS:-4}" --target tolvane tolvane_window_hider >/dev/null
app=$(realpath "$build/src/tolvane")
hider=$(realpath "$build/bench/libtolvane_window_hider.so")
hz=$(getconf CLK_TCK)

work=$(mktemp -d "${TMPDIR:-/tmp}/idle-bench.XXXXXX")
composer=
cleanup() {
  if [[ -n $composer ]] && kill -0 "$composer" 2>/dev/null; then
    kill -TERM "$composer" 2>/dev/null || true
    wait "$composer" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work"/{home,config,cache,runtime}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
# The bus socket would be in a folder of its own, where nothing else is written.
mkdir -p "$work/bus"
export LC_ALL="${LC_ALL:-C.UTF-8}" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus/system_bus_socket"
unset DBUS_SESSION_BUS_ADDRESS
if [[ -n ${TOLVANE_IDLE_IN_XVFB:-} ]]; then export QT_QPA_PLATFORM=xcb; else export QT_QPA_PLATFORM=offscreen; fi

# A 12-megapixel camera-sized JPEG for the memory check.
photo=$work/photo.jpg
if command -v convert >/dev/null; then
  convert -size 4032x3024 gradient:'#d08040-#4060a0' -quality 90 "$photo"
elif command -v vips >/dev/null; then
  vips black "$work/black.v" 4032 3024 --bands 3 && vips copy "$work/black.v" "$photo[Q=90]"
else
  photo=
fi

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# "tid name switches" for every thread.
switches() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
      "$(awk '/ctxt_switches:/ { s += $2 } END { print s }' "$task/status")"
  done 2>/dev/null
}

start_composer() { # mode data-dir
  export XDG_DATA_HOME=$2
  if [[ $1 == background ]]; then
    "$app" --background >"$work/composer.log" 2>&1 &
  else
    env LD_PRELOAD="$hider" TOLVANE_HIDE_AFTER_MS="$hide_after_ms" "$app" >"$work/composer.log" 2>&1 &
  fi
  composer=$!
}

stop_composer() {
  "$app" --quit >/dev/null 2>&1 || kill -TERM "$composer" 2>/dev/null || true
  wait "$composer" 2>/dev/null || true
  composer=
}

echo "== idle: $QT_QPA_PLATFORM, $runs runs of ${duration} s after ${settle} s of settling"
declare -A total_ticks
for mode in background hidden; do
  total_ticks[$mode]=""
  for ((run = 1; run <= runs; ++run)); do
    data=$work/data-$mode-$run
    mkdir -p "$data"
    start_composer "$mode" "$data"
    sleep "$settle"
    kill -0 "$composer" 2>/dev/null || { echo "idle_bench: the composer ended early" >&2; cat "$work/composer.log" >&2; exit 1; }
    before_ticks=$(ticks "$composer")
    switches "$composer" >"$work/before"
    sleep "$duration"
    after_ticks=$(ticks "$composer")
    switches "$composer" >"$work/after"
    # Wake-ups of the threads alive at both ends, by thread name.
    wakeups=$(awk 'NR == FNR { seen[$1] = $3; next } ($1 in seen) { d = $3 - seen[$1]; all += d; if (d) by[$2] += d }
      END { printf "%d", all; for (n in by) printf " %s:%d", n, by[n] }' "$work/before" "$work/after")
    spent=$((after_ticks - before_ticks))
    total_ticks[$mode]+="$spent "
    printf '   %-10s run %d: %d ticks (%s ms), wake-ups %s\n' "$mode" "$run" "$spent" \
      "$((spent * 1000 / hz))" "$wakeups"
    stop_composer
  done
done

if [[ -n $photo ]]; then
  echo
  echo "== resident memory, background composer, one photo processed (tolvane send --photo, queued)"
  data=$work/data-memory
  mkdir -p "$data"
  start_composer background "$data"
  sleep "$settle"
  before=$(rss_kb "$composer")
  XDG_DATA_HOME=$data "$app" send --photo "$photo" "闲置时的一张照片" >/dev/null
  sleep 3
  after=$(rss_kb "$composer")
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$composer/status")
  stop_composer
  awk -v b="$before" -v a="$after" -v p="$peak" 'BEGIN {
    printf "   before %.1f MB | after %.1f MB (%+.0f %%, goal within 10 %%) | peak %.1f MB\n",
      b / 1024, a / 1024, (a - b) * 100 / b, p / 1024 }'
fi

echo
printf '== summary (%s, %d cores): ticks over %d s, background: %s| hidden: %s(goal 0)\n' "$QT_QPA_PLATFORM" \
  "$(nproc)" "$duration" "${total_ticks[background]}" "${total_ticks[hidden]}"
