#!/usr/bin/env bash
# The keyboard alone: Alt+N opens the definition dialog and, from its name, the command dialog;
# Tab goes from the command's name to its command line; Enter confirms the command, after which
# the focus is in the command list, so the next Enter is the definition dialog's OK and opens no
# second command dialog. The new hotkey is in the list.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
await_window Zabro || fail "no main window"
xdotool windowactivate --sync "$window" 2>/dev/null
named() { [ -n "$(window_named "$1")" ]; }

xdotool key alt+n
wait_for 'named "Hotkey definition"' || fail "Alt+N opened no definition dialog"
sleep 0.3
xdotool type --delay 20 "Ed"
xdotool key alt+n
wait_for 'named "Hotkey command"' || fail "Alt+N in the name opened no command dialog"
sleep 0.3
xdotool type --delay 20 "c1"
xdotool key Tab
xdotool type --delay 20 "true"
xdotool key Return
wait_for '! named "Hotkey command"' || fail "Enter left the command dialog open"
sleep 0.5
xdotool key Return
sleep 0.8
! named "Hotkey command" || fail "Enter after adding a command opened another command dialog"
wait_for '! named "Hotkey definition"' || fail "Enter after adding a command left the definition dialog open"
zabro_running || fail "zabro ended"
echo PASS
