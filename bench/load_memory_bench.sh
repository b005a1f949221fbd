#!/usr/bin/env bash
# The peak memory of loading hotkey files against reading them once (bench/load/).
# Usage: bench/load_memory_bench.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
build=${1:-build-bench}
program="$build/bench/bench-load-memory"
[ -x "$program" ] || { echo "bench-load-memory not built in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" "$build/app/zabro" "$build/tools/zabro-file" "$work"
