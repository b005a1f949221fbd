#!/usr/bin/env bash
# Builds the Debian package with CPack, unpacks it into a scratch root (as dpkg -x does)
# and checks what a user gets: the files in their places, valid desktop and AppStream
# data, readable man pages, and installed programs that run.
# Usage: check-package.sh BUILD_DIR SCRATCH_DIR VERSION APP_ID
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 scratch=$2 version=$3 appid=$4

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
debs=("$scratch"/zabro_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single zabro_*.deb in $scratch" >&2; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# The control data.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zabro ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', expected $version"
depends=$(field Depends)
for dep in libqt6widgets6 libqt6gui6 libqt6core6 libxcb1 libstdc++6 libc6 qt6-qpa-plugins; do
  [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"

# Every file in its place, and nothing outside /usr.
expected=(
  usr/bin/zabro usr/bin/zabro-file usr/lib/zabro/zabro-gui.so
  "usr/share/applications/$appid.desktop"
  "usr/share/metainfo/$appid.metainfo.xml"
  usr/share/icons/hicolor/32x32/apps/zabro.png
  usr/share/icons/hicolor/48x48/apps/zabro.png
  usr/share/icons/hicolor/128x128/apps/zabro.png
  usr/share/icons/hicolor/scalable/apps/zabro.svg
  usr/share/man/man1/zabro.1.gz usr/share/man/man1/zabro-file.1.gz
  usr/share/doc/zabro/examples/zabro-autostart.desktop
)
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing /$f"; done
for f in usr/bin/zabro usr/bin/zabro-file; do [ -x "$root/$f" ] || fail "/$f is not executable"; done
# Nothing else: no libraries, headers or test programs slip in through another install rule.
extra=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$extra" ] || fail "unexpected files in the package: $extra"

# Each bitmap is a PNG of its directory's size (width and height from the IHDR chunk).
for size in 32 48 128; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/zabro.png
  [ -f "$png" ] || continue
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$size px icon is not a PNG"
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }')
  [ "$width x $height" = "$size x $size" ] || fail "$size px icon is $width x $height"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/zabro.svg" || fail "scalable icon is no SVG"

# Desktop entries and AppStream data as the desktop's own tools read them.
for entry in "$root/usr/share/applications/$appid.desktop" "$root/usr/share/doc/zabro/examples/zabro-autostart.desktop"; do
  [ -f "$entry" ] || continue
  out=$(desktop-file-validate "$entry" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate $(basename "$entry"): $out"
done
grep -qx 'Exec=zabro %f' "$root/usr/share/applications/$appid.desktop" || fail "menu entry does not start zabro"
grep -qx 'Categories=Utility;' "$root/usr/share/applications/$appid.desktop" || fail "menu entry not in Utility"
out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/$appid.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$appid.metainfo.xml" ||
  fail "metainfo has no release $version"

# Man pages: gzip-valid and free of roff warnings.
for page in zabro zabro-file; do
  gz=$root/usr/share/man/man1/$page.1.gz
  [ -f "$gz" ] || continue
  gzip -t "$gz" || fail "$page.1.gz is not gzip"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  fi
done

# The installed programs run. --help and --version need no display: with neither DISPLAY
# nor an offscreen platform, starting Qt's GUI would fail instead of answering.
run() { timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY "$@"; }
out=$(run QT_QPA_PLATFORM=offscreen "$root/usr/bin/zabro-file" --help 2>&1) || fail "zabro-file --help failed: $out"
[[ $out == "Usage: zabro-file"* ]] || fail "zabro-file --help printed: $out"
out=$(run -u QT_QPA_PLATFORM "$root/usr/bin/zabro" --version 2>&1) || fail "zabro --version failed: $out"
[ "$out" = "zabro $version" ] || fail "zabro --version printed: $out"
out=$(run -u QT_QPA_PLATFORM "$root/usr/bin/zabro" --help 2>&1) || fail "zabro --help failed: $out"
[[ $out == "Usage: zabro [--] [FILE]"* ]] || fail "zabro --help printed: $out"
# zabro itself, which a desktop's key binding runs as zabro --activate, needs no display
# library: the window program is the module it loads from /usr/lib/zabro.
needed=$(readelf -d "$root/usr/bin/zabro" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[[ $needed == *libQt6Core* && $needed != *libQt6Gui* && $needed != *libQt6Widgets* && $needed != *libxcb* ]] ||
  fail "zabro needs: $needed"
out=$(run -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$scratch" "$root/usr/bin/zabro" --activate Editor 2>&1) && status=0 || status=$?
[[ $status == 1 && $out == "Zabro: no Zabro runs for this display; nothing was started." ]] ||
  fail "zabro --activate without a running Zabro: status $status, $out"

# The installed zabro-file writes a hotkey file that it reads back.
json='{"minimizeAtStartup": true, "hotkeys": [{"name": "Editor", "shortcut": 49221,
       "commands": [{"name": "edit", "commandLine": "gedit", "execMode": 0}]}]}'
if out=$(printf '%s' "$json" | run QT_QPA_PLATFORM=offscreen "$root/usr/bin/zabro-file" build - "$scratch/keys.zbr" 2>&1); then
  [ "$(stat -c %s "$scratch/keys.zbr")" -eq 16384 ] || fail "built hotkey file is not 16384 bytes"
  out=$(run QT_QPA_PLATFORM=offscreen "$root/usr/bin/zabro-file" dump "$scratch/keys.zbr" 2>&1) || fail "dump: $out"
  [[ $out == *'"shortcutText": "Strg+Alt+E"'* ]] || fail "dump does not show the hotkey: $out"
else
  fail "zabro-file build: $out"
fi

# The installed zabro starts its window on that file and keeps running (no missing library,
# plugin or resource ends it); it is stopped again by its own process id.
if [ -f "$scratch/keys.zbr" ]; then
  mkdir -p "$scratch/home"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" \
    QT_QPA_PLATFORM=offscreen "$root/usr/bin/zabro" "$scratch/keys.zbr" >"$scratch/zabro.log" 2>&1 &
  pid=$!
  sleep 2
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  else
    wait "$pid" && status=0 || status=$?
    fail "installed zabro ended at start (status $status): $(cat "$scratch/zabro.log")"
  fi
fi

# An ordinary user of the installed Zabro saves into ~/.config/zabro, which the first save
# creates: the user may not write /usr/bin. As root the copy runs as "nobody"; any other
# user gets a read-only bin directory.
user_dir=$(mktemp -d "${TMPDIR:-/tmp}/zabro-package-user.XXXXXX")
cp -a "$root/usr" "$user_dir/usr"
mkdir "$user_dir/home"
chmod 755 "$user_dir"
chmod 777 "$user_dir/home"
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  as_user=()
  chmod 555 "$user_dir/usr/bin"
fi
out=$(timeout 120 "$here/../e2e/with-xvfb.sh" "${as_user[@]}" "$here/save-as-user.sh" "$user_dir" 2>&1) ||
  fail "installed zabro, saving as an ordinary user: $out"
chmod -R u+w "$user_dir"
rm -rf "$user_dir"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "package checks passed"
