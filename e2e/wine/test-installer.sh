#!/usr/bin/env bash
# The installer: its pages (screenshots into the artefacts), then a silent install into
# Program Files\Zabro with a Start-menu entry and an entry among the programs to remove; the
# installed Zabro keeps its hotkeys in %APPDATA%\zabro; the silent uninstall removes the
# program's folder, its entries, and leaves the user's hotkey file.
. "$(dirname "$0")/lib.sh"

: "${ZABRO_WIN_SETUP:?}"
setup=$(winpath "$ZABRO_WIN_SETUP")
drive=$WINEPREFIX/drive_c
installed="$drive/Program Files/Zabro"
menu_entry="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Zabro.lnk"
appdata=$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
user_file="$drive/${appdata#C:\\}"
user_file="${user_file//\\//}/zabro/KeyList.ZBR"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zabro'
# Windows lists the entries of both registry views; the 32-bit installer may write either.
registered() {
  local view
  for view in 64 32; do
    wine reg query "$key" /v DisplayName /reg:$view 2>&1 | tr -d '\r' | grep -q "DisplayName.*Zabro" && return 0
  done
  return 1
}
# The pages are child windows of one dialog, whose name Wine may give only in part while a
# page loads: its name contains "Setup".
setup_window() { x_search --onlyvisible --name "^Zabro ${version//./\\.} Setup" | head -n 1; }
version=$("$ZABRO" --version | cut -d ' ' -f 2)

step "the installer's pages"
wine "$setup" >"$work/setup.log" 2>&1 &
helper_pids+=($!)
wait_for '[ -n "$(setup_window)" ]' 30 || fail "the installer showed no window"
page=1
for name in welcome licence components folder; do
  wait_for 'dialog=$(setup_window); [ -n "$dialog" ]' 20 ||
    { xdotool search --onlyvisible --name . getwindowname %@; fail "no installer window for the page $name"; }
  focus_window "$dialog"
  sleep 1
  artefact "$dialog" "wine-installer-$page-$name.png"
  page=$((page + 1))
  # Next; on the licence page "I Agree".
  if [ "$name" = licence ]; then xdotool key alt+a; else xdotool key alt+n; fi
done
wait_for 'dialog=$(setup_window); [ -n "$dialog" ]' 20 || fail "no installer window after the pages"
focus_window "$dialog"
xdotool key Escape
sleep 1
xdotool key alt+y              # "Are you sure you want to quit?"
wait_for '[ -z "$(setup_window)" ]' 10 || fail "the cancelled installer stayed open"
[ ! -e "$installed" ] || fail "the cancelled installer installed something"

step "a silent install"
wine "$setup" /S >"$work/setup.log" 2>&1 || fail "setup /S failed: $(tr -d '\r' <"$work/setup.log")"
wait_for '[ -f "$installed/zabro.exe" ] && [ -f "$installed/uninstall.exe" ]' 30 || fail "setup /S installed no zabro.exe"
for f in zabro-file.exe Qt6Core.dll platforms/qwindows.dll README.txt LICENSES.txt; do
  [ -f "$installed/$f" ] || fail "the installed folder lacks $f"
done
[ -f "$menu_entry" ] || fail "no Start-menu entry"
registered || { wine reg query "$key" 2>&1 | head; fail "no entry among the programs to remove"; }

step "the installed Zabro keeps its hotkeys in %APPDATA%\\zabro"
exe='C:\Program Files\Zabro\zabro.exe'
wine "$exe" >"$work/zabro.log" 2>&1 &
zabro_launcher=$!
wait_for 'zabro_pid=$(windows_pid "$exe")' 30 || fail "the installed zabro.exe did not start"
await_window Zabro 30 || fail "the installed Zabro showed no window"
focus_window "$window"
xdotool key alt+s
wait_for '[ -f "$user_file" ]' || fail "Save wrote no $user_file"
[ ! -e "$installed/KeyList.ZBR" ] || fail "the installed Zabro wrote its file into Program Files"
wine "$(winpath "$ZABRO_WIN_DIR/zabro-wine-probe.exe")" close Zabro >/dev/null 2>&1
expect_zabro_ended

step "a silent uninstall removes the program and leaves the hotkey file"
wine "$(winpath "$installed/uninstall.exe")" /S >"$work/uninstall.log" 2>&1
# The uninstaller goes on from a copy of itself in the temporary folder.
wait_for '[ ! -e "$installed" ]' 30 || fail "the uninstall left $(ls "$installed" | tr '\n' ' ')"
wait_for '[ ! -f "$menu_entry" ]' || fail "the Start-menu entry stayed"
wait_for '! registered' || fail "the entry among the programs to remove stayed"
[ -f "$user_file" ] || fail "the uninstall removed the user's hotkey file"
echo PASS
