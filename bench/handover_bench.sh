#!/usr/bin/env bash
# The hand-over of a second start: with one composer running (in the background, offscreen), how
# long `tolvane` takes to have the running one show its window and exit, and how long
# `tolvane send TEXT` takes to have a moment queued (no phone) and exit. hyperfine's median of
# process times; fresh HOME and XDG folders, no session bus of the host.
#
#   bench/handover_bench.sh [build-dir]      (default: build/release, built here if needed)
# RUNS=30 and WARMUP=3 set hyperfine's counts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-30}
warmup=${WARMUP:-3}
command -v hyperfine >/dev/null || { echo "handover_bench: hyperfine is missing (scripts/bootstrap-test installs it)" >&2; exit 1; }
if [[ $build == build/release && ! -d $build ]]; then cmake --preset release >/dev/null; fi
cmake --build "$build" -j "${JOBS:-4}" --target tolvane >/dev/null
app=$(realpath "$build/src/tolvane")

work=$(mktemp -d "${TMPDIR:-/tmp}/handover-bench.XXXXXX")
composer=
cleanup() {
  if [[ -n $composer ]]; then
    "$app" --quit || true
    kill "$composer" 2>/dev/null || true
    wait "$composer" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work"/{home,data,config,cache,runtime}
chmod 700 "$work/runtime"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen LC_ALL="${LC_ALL:-C.UTF-8}"
unset DBUS_SESSION_BUS_ADDRESS

"$app" --background >"$work/composer.log" 2>&1 &
composer=$!
for _ in $(seq 200); do
  compgen -G "$work/runtime/tolvane-*.socket" >/dev/null && break
  sleep 0.05
done
compgen -G "$work/runtime/tolvane-*.socket" >/dev/null || { echo "handover_bench: the composer did not come up" >&2; exit 1; }

hyperfine -N --runs "$runs" --warmup "$warmup" --export-json "$work/show.json" "$app" "$app send hello"
python3 - "$work/show.json" <<'PY'
import json, sys
for result in json.load(open(sys.argv[1]))["results"]:
    print(f'{result["command"]}: median {result["median"] * 1000:.1f} ms')
PY
