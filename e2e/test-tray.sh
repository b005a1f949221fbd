#!/usr/bin/env bash
# With "minimize Zabro at startup" the program starts as an icon in the tray; a double click
# on the icon restores the window; the tray menu's Close ends the program.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file true "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon at start"
[ -z "$(main_window)" ] || fail "the main window is shown though minimizing at start is set"
expect_presses "one" ctrl+alt+a

step "a double click on the icon restores the window"
xdotool mousemove --window "$(tray_icon)" 10 10 click --repeat 2 --delay 80 1
await_window Zabro || fail "the double click did not restore the window"
main=$window
wait_for '[ -z "$(tray_icon)" ]' || fail "the icon stayed after restoring"

step "the menu's Close ends the program"
xdotool windowminimize "$main"
wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon after minimizing"
open_tray_menu
click_menu_item top 2   # Close
wait_for '! zabro_running' || fail "zabro still runs after Close"
wait "$zabro_pid"
status=$?
zabro_pid=
[ "$status" -eq 0 ] || fail "zabro ended with status $status"
"$ZABRO_E2E_TOOL" free 12 a || fail "Ctrl+Alt+A still held"
echo PASS
