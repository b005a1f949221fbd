#!/usr/bin/env bash
# Cross-builds Qt Core, Gui, Network, Widgets, Test and the qwindows platform plugin for
# x86_64-w64-mingw32 from Debian's own qt6-base source package, once, into a cache outside
# the repository. Prints the prefix of the finished Qt on its last line of output.
#
#   scripts/build-qt-windows.sh [-j JOBS]
#
# The version is the one of the installed qt6-base-dev-tools, whose moc, rcc and uic serve as
# host tools (they must match). A finished build is found and the script returns at once;
# one that was cut short leaves only a ".partial" folder, which the next run removes first.
set -euo pipefail

target=x86_64-w64-mingw32
jobs=$(( $(nproc) < 10 ? $(nproc) : 10 ))
while getopts j: opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-j JOBS]" >&2; exit 2 ;;
  esac
done

debver=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null || true)
if [ -z "$debver" ]; then
  echo "build-qt-windows: qt6-base-dev-tools is not installed (scripts/install-deps.sh)" >&2
  exit 1
fi
qtver=${debver#*:}; qtver=${qtver%%+*}; qtver=${qtver%%-*}

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/zabro
prefix=$cache_root/qt-$qtver-$target
partial=$prefix.partial
mkdir -p "$cache_root"

# The modules Zabro uses; a cache that lacks one (made for an older Zabro) is built again.
modules=(Core Gui Network Widgets Test)
complete() {
  local m
  for m in "${modules[@]}"; do [ -f "$prefix/lib/cmake/Qt6$m/Qt6${m}Config.cmake" ] || return 1; done
  [ -f "$prefix/plugins/platforms/qwindows.dll" ]
}
if complete; then
  echo "$prefix"
  exit 0
fi

# Two runs at once (make test beside a developer's run) would share the partial folder.
exec 9>"$prefix.lock"
if ! flock -n 9; then
  echo "build-qt-windows: another run is building $prefix; waiting for it" >&2
  flock 9
fi
if complete; then
  echo "$prefix"
  exit 0
fi

rm -rf "$partial" "$prefix"
mkdir -p "$partial"/{apt/lists/partial,apt/archives/partial,src,build}
start=$(date +%s)

# ---- The source package, through a private apt configuration ----
# The deb-src line is made from the machine's first enabled Debian source of the release
# (one-line .list or deb822 .sources); the system's own sources and lists are not touched.
# apt checks the package's hashes against the signed index, with the source's own keyring.
find_source() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # deb [options] URI suite component...
    awk '$1 == "deb" {
           opts = ""; i = 2
           if ($2 ~ /^\[/) { while ($i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
           if ($(i + 1) ~ /-(updates|security|backports|proposed-updates)$/) next
           if ($i !~ /debian\/?$/) next
           sub(/^ /, "", opts)
           line = "deb-src"; if (opts != "") line = line " " opts
           for (; i <= NF; i++) line = line " " $i
           print line; exit
         }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Paragraphs of Field: value; comments and continuation lines are skipped.
    awk 'function flush() {
           if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris ~ /debian\/?$/ && suite != "") {
             line = "deb-src"
             if (signed != "") line = line " [signed-by=" signed "]"
             print line " " uris " " suite " " comps; done = 1; exit
           }
           types = uris = suite = comps = signed = enabled = ""
         }
         /^[ \t]*#/ { next }
         /^[ \t]*$/ { flush(); next }
         {
           key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, "")
           if (key == "types") types = $0
           else if (key == "uris") { split($0, u, " "); uris = u[1] }
           else if (key == "suites") {
             n = split($0, s, " ")
             for (j = 1; j <= n; j++) if (s[j] !~ /-(updates|security|backports|proposed-updates)$/) { suite = s[j]; break }
           }
           else if (key == "components") comps = $0
           else if (key == "signed-by") signed = $0
           else if (key == "enabled") enabled = tolower($0)
         }
         END { if (!done) flush() }' "$f"
  done
}
src_line=$(find_source | head -n 1)
if [ -z "$src_line" ]; then
  echo "build-qt-windows: no Debian source in /etc/apt to make a deb-src line from" >&2
  exit 1
fi
apt=$partial/apt
printf '%s\n' "$src_line" >"$apt/sources.list"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt/sources.list"
  -o "Dir::Etc::SourceParts=$apt/sources.list.d"
  -o "Dir::State::Lists=$apt/lists"
  -o "Dir::Cache=$apt/cache"
  -o "Dir::Cache::Archives=$apt/archives"
)
mkdir -p "$apt/sources.list.d" "$apt/cache"
echo "build-qt-windows: fetching qt6-base $debver ($src_line)" >&2
apt-get "${apt_opts[@]}" -q update >&2
(cd "$partial/src" && apt-get "${apt_opts[@]}" -q source --download-only "qt6-base=$debver" >&2)
dsc=$(ls "$partial"/src/*.dsc)
dpkg-source -q --no-check -x "$dsc" "$partial/src/qtbase" >&2

# ---- Configure and build ----
cat >"$partial/toolchain.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $target-gcc-posix)
set(CMAKE_CXX_COMPILER $target-g++-posix)
set(CMAKE_RC_COMPILER $target-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$target)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
# Debian's source lacks wintab.h, so tablet events are off; OpenGL stays on, the Windows
# window code needs it. What Zabro does not use is left out to halve the build (Network stays:
# one Zabro per user talks to the next over a local socket). ssl and direct2d must stay on as
# well: without them the TLS plugin and the Windows platform plugin do not build.
features=(sql dbus printsupport concurrent xml tabletevent)
feature_opts=()
for f in "${features[@]}"; do feature_opts+=("-DFEATURE_$f=OFF"); done
cmake -S "$partial/src/qtbase" -B "$partial/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$partial/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$partial/install" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  "${feature_opts[@]}" >"$partial/configure.log" 2>&1 || {
    tail -n 40 "$partial/configure.log" >&2
    echo "build-qt-windows: configure failed; see $partial/configure.log" >&2
    exit 1
  }
echo "build-qt-windows: building with $jobs jobs (about an hour of CPU time, 7 to 10 minutes with 10 jobs)" >&2
cmake --build "$partial/build" -j "$jobs" >"$partial/build.log" 2>&1 || {
  tail -n 40 "$partial/build.log" >&2
  echo "build-qt-windows: build failed; see $partial/build.log" >&2
  exit 1
}
cmake --install "$partial/build" >"$partial/install.log" 2>&1

# Qt's CMake packages are relocatable: the installed tree is moved into place in one step,
# and the build tree (1.5 GB) goes.
mv "$partial/install" "$prefix"
rm -rf "$partial"
echo "build-qt-windows: done in $(( $(date +%s) - start )) s" >&2
echo "$prefix"
