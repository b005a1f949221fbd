#!/usr/bin/env bash
# Cross-builds the core libraries, the Win32 platform parts and zabro-file without Qt for i686
# (the 32-bit target) and x86_64 with mingw-w64, and runs their tests under Wine, one Wine
# server per architecture, with no display. The hotkey file moves between the builds both
# ways: the Linux build's zabro-file writes the file the Windows tests and the Windows
# zabro-file read, and reads back what they write.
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
mkdir -p "$WINEPREFIX"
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

"$zabro_file" build "$root/tests/win32/hotkeys.json" "$work/linux.zbr"
"$zabro_file" dump "$work/linux.zbr" >"$work/linux.json"

for arch in i686 x86_64; do
  build=${2:-$linux_build-win}-$arch
  if [ ! -f "$build/build.ninja" ]; then
    # No optimisation: these builds exist only to run the tests, and -O0 compiles a quarter faster.
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-$arch.cmake" -DZABRO_WITHOUT_QT=ON -Wno-dev >/dev/null
  fi
  cmake --build "$build" --target zabro-windows-tests
  echo "wintest: $arch under Wine"
  # One server for all the programs of this architecture, started apart from the pipes below
  # so that the prefix's services do not hold them open.
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot </dev/null >/dev/null 2>&1 || true
  for program in zabro-win32-tests test_platform test_persist test_datetime test_messages test_hotkeys test_tools; do
    exe=$build/$program.exe
    [ -f "$exe" ] || continue
    log=$work/$arch-$program.log
    set +e
    ZABRO_LINUX_HOTKEY_FILE=$(winpath "$work/linux.zbr") ZABRO_WINDOWS_HOTKEY_FILE=$(winpath "$work/win-$arch.zbr") \
      wine "$exe" 2>&1 | tr -d '\r' | tee "$log"
    status=${PIPESTATUS[0]}
    set -e
    ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log")
    bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log")
    skip=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:$/\1/p' "$log")
    passed=$((passed + ${ok:-0})) failed=$((failed + ${bad:-0})) skipped=$((skipped + ${skip:-0}))
    [ "$status" -eq 0 ] || [ -n "$bad" ] || { failed=$((failed + 1)); echo "wintest: $arch $program ended with status $status" >&2; }
  done

  # The Windows zabro-file: the same bytes from the same JSON, the same JSON from the Linux file.
  win_file=$build/tools/zabro-file.exe
  check "$arch zabro-file build writes the bytes Linux writes" sh -c \
    'wine "$1" build "$2" "$3" && cmp "$4" "$5"' - "$win_file" "$(winpath "$root/tests/win32/hotkeys.json")" \
    "$(winpath "$work/built-$arch.zbr")" "$work/linux.zbr" "$work/built-$arch.zbr"
  check "$arch zabro-file dump reads the Linux file as Linux does" sh -c \
    'wine "$1" dump "$2" | tr -d "\r" >"$3" && diff "$4" "$3"' - "$win_file" "$(winpath "$work/linux.zbr")" \
    "$work/dump-$arch.json" "$work/linux.json"
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true

  check "$arch wrote the bytes Linux wrote" cmp "$work/linux.zbr" "$work/win-$arch.zbr"
  check "Linux reads the file $arch wrote" sh -c '"$1" dump "$2" >"$3" && diff "$4" "$3"' - \
    "$zabro_file" "$work/win-$arch.zbr" "$work/win-$arch.json" "$work/linux.json"
done

echo "wintest: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
