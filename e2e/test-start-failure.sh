#!/usr/bin/env bash
# A command that cannot be started: one line on standard error naming the hotkey, the command
# line and the reason, no box (the next press works at once), and the hotkey's other commands
# still run; in the tray as well.
. "$(dirname "$0")/lib.sh"

broken='{"name": "Broken", "shortcut": '$((0xC000 | 0x42))', "commands": [
  {"name": "missing", "commandLine": "zabro-no-such-program-4711 --flag"},
  {"name": "works", "commandLine": "'"$(marks after)"'"}]}'
file=$(hotkey_file false "$broken")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window

line='Zabro: hotkey "Broken" could not start "zabro-no-such-program-4711 --flag": not found in PATH'
expect_presses "after" ctrl+alt+b
grep -qxF "$line" "$work/zabro.log" || fail "no line on standard error for the failed start"
[ "$(x_search --onlyvisible --name '^Zabro$' | wc -l)" -eq 1 ] || fail "a window besides the main window"

step "in the tray"
xdotool windowminimize "$main"
wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon"
expect_presses "after after" ctrl+alt+b ctrl+alt+b
[ "$(grep -cxF "$line" "$work/zabro.log")" -eq 3 ] || fail "not one line per failed start"
zabro_running || fail "zabro ended"

step "while the notice is shown, a click on the icon opens the menu"
ctrl_b_press() { xdotool key ctrl+alt+b; }
ctrl_b_press
sleep 0.3
artefact 0 failure-notice.png
click_in "$(tray_icon)" 10 10 1
wait_for '[ -n "$(popup_menu)" ]' || fail "the click on the icon opened no menu while the notice was shown"
xdotool key Escape
zabro_running || fail "zabro ended"
echo PASS
