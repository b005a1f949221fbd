#!/usr/bin/env bash
# A press to the command's start through `zabro --activate` (what GNOME's custom shortcuts and
# other desktops' own bindings run) against the desktop starting the command itself, under a
# private Xvfb with a running Zabro. Goal: under 30 ms.
# Usage: bench/activate_bench.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-bench}" && pwd)
if [ -z "${ACTIVATE_BENCH_UNDER_X:-}" ]; then
  ACTIVATE_BENCH_UNDER_X=1 exec "$here/e2e/with-xvfb.sh" "$0" "$build"
fi
program="$build/bench/bench-activate"
zabro="$build/app/zabro"
tool="$build/tools/zabro-file"
for binary in "$program" "$zabro" "$tool"; do
  [ -x "$binary" ] || { echo "$(basename "$binary") not built in $build" >&2; exit 1; }
done
work=$(mktemp -d)
zabro_pid=
cleanup() {
  if [ -n "$zabro_pid" ]; then kill "$zabro_pid" 2>/dev/null && wait "$zabro_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb HOME="$work" XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
mkfifo "$work/fifo"
dd=$(command -v dd)
command=("$dd" if=/dev/zero "of=$work/fifo" bs=1 count=1 status=none)
printf '{"minimizeAtStartup": false, "hotkeys": [{"id": 0, "name": "Bench", "shortcut": 0, "commands": [{"name": "c", "commandLine": "%s"}]}]}' \
  "${command[*]}" | "$tool" build - "$work/keys.zbr"
"$zabro" "$work/keys.zbr" >"$work/zabro.log" 2>&1 &
zabro_pid=$!
# Ready once an activation is answered.
for _ in $(seq 1 200); do
  "$zabro" --activate 0 2>/dev/null && break
  sleep 0.05
done
timeout 1 cat "$work/fifo" >/dev/null || true
"$program" "$zabro" "$work/fifo" "${command[@]}"
