#!/usr/bin/env bash
# The whole program for 64-bit Windows: cross-builds Qt once (scripts/build-qt-windows.sh, a
# cache outside the repository), then Zabro against it, and makes the folder that runs on
# Windows as it is and a zip of it:
#   build-windows/zabro-VERSION-windows-x86_64/  zabro.exe, zabro-file.exe, DLLs, platforms/
#   build-windows/zabro-VERSION-windows-x86_64.zip
#   build-windows/zabro-VERSION-windows-x86_64-setup.exe   its installer (NSIS)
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
# LICENSES.txt names the Debian version of the Qt source the libraries were built from.
debver=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
grep -qxF "ZABRO_QT_DEBIAN_VERSION:STRING=$debver" "$build/CMakeCache.txt" ||
  cmake -DZABRO_QT_DEBIAN_VERSION="$debver" "$build" >/dev/null
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target windows-folder >/dev/null
command -v makensis >/dev/null || { echo "build-windows: makensis is missing; run scripts/install-deps.sh" >&2; exit 1; }
cmake --build "$build" --target windows-installer >/dev/null
ls -d "$out"/zabro-*-windows-x86_64
