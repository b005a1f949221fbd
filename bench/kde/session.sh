# The start shared by the KDE benchmark scripts, sourced by each: re-runs the script inside a
# private headless KDE session (e2e/wayland/with-kwin.sh) and finds the programs it needs in
# the build directory (the script's first argument, default build-bench).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-bench}" && pwd)
if [ -z "${KDE_BENCH_IN_SESSION:-}" ]; then
  KDE_BENCH_IN_SESSION=1 exec "$here/e2e/wayland/with-kwin.sh" "$0" "$build"
fi
bench="$build/bench/bench-kde"
zabro="$build/app/zabro"
tool="$build/tools/zabro-file"
keys="$build/e2e/zabro-fake-keys"
for binary in "$bench" "$zabro" "$tool" "$keys"; do
  [ -x "$binary" ] || { echo "$(basename "$binary") not built in $build" >&2; exit 1; }
done
export QT_QPA_PLATFORM=wayland
