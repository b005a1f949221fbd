#!/usr/bin/env bash
# Every way Windows ends a program keeps the user's work: WM_CLOSE from another program (as
# taskkill sends it to each of the program's windows) asks "Save changes?" and Cancel keeps
# the program and the change; the end of the session asks too, and where it cannot ask the
# change goes to the recovery file, which the next start offers back.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file keys "$(hotkey One $((0xC000 | 0x4F)) one)" "$(hotkey Two $((0xC000 | 0x57)) two)")
cp "$file" "$work/before.zbr"
probe() { wine "$(winpath "$ZABRO_WIN_DIR/zabro-wine-probe.exe")" "$@" | tr -d '\r'; }

delete_first() {
  focus_main
  xdotool key alt+c End Home alt+d
  wait_for '[ -n "$(window_named "Erase Data")" ]' || fail "Delete asked nothing"
  focus_window "$(window_named "Erase Data")"
  xdotool key alt+y
  wait_for '[ -z "$(window_named "Erase Data")" ]' || fail "the question stayed open"
  expect_press ctrl+alt+o ""
}

start_zabro "$file"
step "a change, then WM_CLOSE from another program: the question, and Cancel keeps everything"
delete_first
probe close Zabro || fail "no window titled Zabro"
wait_for '[ -n "$(window_named "Save changes?")" ]' || fail "WM_CLOSE did not ask \"Save changes?\""
focus_window "$(window_named "Save changes?")"
xdotool key Escape
wait_for '[ -z "$(window_named "Save changes?")" ]' || fail "Escape did not close the question"
sleep 2
zabro_running || fail "zabro ended on Cancel"
[ -n "$(window_named Zabro)" ] || fail "the main window went"
expect_press ctrl+alt+w two
expect_press ctrl+alt+o ""         # the change is still there
echo PASS
