#!/usr/bin/env bash
# Cross-builds the Win32 platform parts for i686 (the 32-bit target) and x86_64 with mingw-w64
# and runs their tests under Wine, one Wine process per architecture, with no display. The
# Linux build's zabro-file writes the hotkey file the Windows tests read, and reads back the
# one they write.
#   scripts/cross-test-windows.sh [LINUX_BUILD_DIR [WINDOWS_BUILD_PREFIX]]
# (defaults: build, and the Windows builds beside it as build-win-i686 and build-win-x86_64)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=$(cd "${1:-$root/build}" 2>/dev/null && pwd) || { echo "wintest: no Linux build at ${1:-build}; run make build" >&2; exit 1; }
zabro_file=$linux_build/tools/zabro-file
[ -x "$zabro_file" ] || { echo "wintest: $zabro_file is missing; run make build" >&2; exit 1; }
for tool in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix wine wineserver; do
  command -v "$tool" >/dev/null || { echo "wintest: $tool is missing; run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zabro-wintest.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  # Only the Wine server of this run's own prefix.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work" || true
}
trap cleanup EXIT

winpath() { local p=$1; echo "Z:${p//\//\\}"; }

passed=0 failed=0 skipped=0
check() {  # check NAME COMMAND...: a check of the files moving between the builds
  if "${@:2}"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "wintest: FAILED: $1" >&2; fi
}

"$zabro_file" build "$root/platform/win32/tests/hotkeys.json" "$work/linux.zbr"
"$zabro_file" dump "$work/linux.zbr" >"$work/linux.json"

for arch in i686 x86_64; do
  build=${2:-$linux_build-win}-$arch
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" -DZABRO_WITHOUT_QT=ON -Wno-dev >/dev/null
  fi
  cmake --build "$build" --target zabro-win32-tests
  echo "wintest: $arch under Wine"
  log=$work/$arch.log
  set +e
  ZABRO_LINUX_HOTKEY_FILE=$(winpath "$work/linux.zbr") ZABRO_WINDOWS_HOTKEY_FILE=$(winpath "$work/win-$arch.zbr") \
    wine "$build/platform/win32/zabro-win32-tests.exe" 2>&1 | tr -d '\r' | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")
  bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log")
  skip=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log")
  passed=$((passed + ${ok:-0})) failed=$((failed + ${bad:-0})) skipped=$((skipped + ${skip:-0}))
  [ "$status" -eq 0 ] || [ -n "$bad" ] || { failed=$((failed + 1)); echo "wintest: $arch tests ended with status $status" >&2; }

  check "$arch wrote the bytes Linux wrote" cmp "$work/linux.zbr" "$work/win-$arch.zbr"
  check "Linux reads the file $arch wrote" sh -c '"$1" dump "$2" >"$3" && diff "$4" "$3"' - \
    "$zabro_file" "$work/win-$arch.zbr" "$work/win-$arch.json" "$work/linux.json"
done

echo "wintest: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
