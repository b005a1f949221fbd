#!/usr/bin/env bash
# The end-to-end tests of the Windows program: its folder runs under Wine on a private Xvfb
# with openbox and trayer, in a fresh Wine prefix, and xdotool drives its real windows.
#   e2e/wine/run.sh WINDOWS_FOLDER WINDOWS_BUILD LINUX_BUILD [TEST...]
# WINDOWS_FOLDER: what make windows made (zabro.exe ...); WINDOWS_BUILD: its build tree (the
# Windows test programs); LINUX_BUILD: the Linux build (zabro, zabro-file, zabro-e2e).
# TEST: names of e2e/wine/test-*.sh to run (default: all). Screenshots go to
# WINDOWS_BUILD/e2e/artefacts. ZABRO_WINEDEBUG sets Wine's debug channels (default: none).
set -u
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -lt 3 ]; then
  echo "usage: $0 WINDOWS_FOLDER WINDOWS_BUILD LINUX_BUILD [TEST...]" >&2
  exit 2
fi
# A private X server with a window manager and a tray host first. The tray has a fixed
# width: Wine (8) keeps the screen position a docked icon had when it docked, so in a tray
# that grows and moves to take the icon every click on it would miss.
if [ -z "${ZABRO_WINE_E2E_DISPLAY:-}" ]; then
  ZABRO_WINE_E2E_DISPLAY=1 WITH_XVFB_TRAY_WIDTH=48 exec "$here/../with-xvfb.sh" "$0" "$@"
fi

folder=$(cd "$1" && pwd) || exit 1
windows_build=$(cd "$2" && pwd) || exit 1
linux_build=$(cd "$3" && pwd) || exit 1
shift 3
for f in "$folder/zabro.exe" "$windows_build/zabro-wine-holdkey.exe" "$windows_build/zabro-wine-probe.exe" "$linux_build/app/zabro" \
         "$linux_build/tools/zabro-file" "$linux_build/e2e/zabro-e2e"; do
  [ -f "$f" ] || { echo "wine-e2e: $f is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/zabro-wine.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=${ZABRO_WINEDEBUG:--all} WINEARCH=win64
# No Mono or Gecko installer dialogs in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
server_pid=
cleanup() {
  # This prefix's Wine processes, then its server, by the pid it was started with.
  if [ -n "$server_pid" ]; then
    wineserver -k >/dev/null 2>&1
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$WINEPREFIX"
started=$(date +%s)
wineserver -f -p >"$work/wineserver.log" 2>&1 &
server_pid=$!
wineboot -i >"$work/wineboot.log" 2>&1 || { echo "wine-e2e: wineboot failed" >&2; cat "$work/wineboot.log" >&2; exit 1; }
# The forms were laid out for Arial, which every Windows has; Liberation Sans has its metrics.
cat >"$work/fonts.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
EOF
wine regedit /S "$(echo "Z:$work/fonts.reg" | tr / '\\')" >/dev/null 2>&1
echo "wine-e2e: fresh prefix in $(( $(date +%s) - started )) s"

# The program runs from a copy, so its folder in the build stays as made; the other programs
# of the tests go beside it.
cp -r "$folder" "$work/zabro"
cp "$windows_build/zabro-wine-holdkey.exe" "$windows_build/zabro-wine-probe.exe" "$work/zabro/"
export ZABRO_WIN_DIR=$work/zabro
# The installer beside the folder, as make windows makes it.
export ZABRO_WIN_SETUP=$folder-setup.exe
export ZABRO=$linux_build/app/zabro ZABRO_FILE_TOOL=$linux_build/tools/zabro-file \
       ZABRO_E2E_TOOL=$linux_build/e2e/zabro-e2e ZABRO_E2E_ARTEFACTS=$windows_build/e2e/artefacts

passed=0 failed=()
# The Windows side of the key events, with the Qt DLLs of the folder beside it.
[ -f "$windows_build/test_win32_qt.exe" ] || { echo "wine-e2e: test_win32_qt.exe is missing" >&2; exit 1; }
cp "$windows_build/test_win32_qt.exe" "$ZABRO_WIN_DIR/"
status=0
wine "$ZABRO_WIN_DIR/test_win32_qt.exe" >"$work/unit.log" 2>&1 || status=$?
if [ "$status" -eq 0 ] && grep -q '^\[  PASSED  \]' "$work/unit.log" && ! grep -q '^\[  FAILED  \]' "$work/unit.log"; then
  passed=$((passed + 1))
else
  tr -d '\r' <"$work/unit.log"
  failed+=(test_win32_qt)
fi
rm -f "$ZABRO_WIN_DIR/test_win32_qt.exe"

tests=()
if [ $# -gt 0 ]; then
  for name in "$@"; do tests+=("$here/test-${name#test-}.sh"); done
else
  tests=("$here"/test-*.sh)
fi
for script in "${tests[@]}"; do
  name=$(basename "$script" .sh)
  echo "wine-e2e: $name"
  t0=$(date +%s)
  if bash "$script"; then
    passed=$((passed + 1))
    echo "wine-e2e: $name passed ($(( $(date +%s) - t0 )) s)"
  else
    failed+=("$name")
  fi
done
echo "wine-e2e: $passed passed, ${#failed[@]} failed ${failed[*]:-} ($(( $(date +%s) - started )) s)"
[ ${#failed[@]} -eq 0 ]
