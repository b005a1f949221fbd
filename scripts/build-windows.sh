#!/usr/bin/env bash
# The whole program for 64-bit Windows: cross-builds Qt once (scripts/build-qt-windows.sh, a
# cache outside the repository), then Zabro against it, and makes the folder that runs on
# Windows as it is and a zip of it:
#   build-windows/zabro-VERSION-windows-x86_64/  zabro.exe, zabro-file.exe, DLLs, platforms/
#   build-windows/zabro-VERSION-windows-x86_64.zip
#   scripts/build-windows.sh [OUT_DIR [JOBS]]      (defaults: build-windows, nproc)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
jobs=${2:-$(nproc)}
qt_jobs=$(( jobs < 10 ? jobs : 10 ))

qt=$("$root/scripts/build-qt-windows.sh" -j "$qt_jobs" | tail -n 1)
build=$out/build
if [ ! -f "$build/build.ninja" ] || ! grep -qF "$qt" "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DZABRO_WINDOWS_QT="$qt" -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DZABRO_WINDOWS_FOLDER_PARENT="$out" -Wno-dev >/dev/null
fi
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target windows-folder >/dev/null
ls -d "$out"/zabro-*-windows-x86_64
