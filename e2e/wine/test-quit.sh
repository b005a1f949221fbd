#!/usr/bin/env bash
# Quit after a change asks "Save changes?": Cancel keeps the program and the change, No ends
# it and leaves the file as it was.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file keys "$(hotkey One $((0xC000 | 0x4F)) one)" "$(hotkey Two $((0xC000 | 0x57)) two)")
cp "$file" "$work/before.zbr"
start_zabro "$file"
main=$window

step "a change: Delete removes the first hotkey"
delete_first_hotkey
expect_press ctrl+alt+o ""         # its combination went with it
expect_press ctrl+alt+w two

step "Quit asks, Cancel keeps the program"
click_from_corner "$main" 44 18    # Quit
await_window "Save changes?" || fail "Quit after a change did not ask \"Save changes?\""
artefact "$window" wine-save-changes.png
focus_window "$window"
xdotool key Escape
wait_for '[ -z "$(window_named "Save changes?")" ]' || fail "Escape did not close the question"
# A hotkey that still works shows the program kept running.
expect_press ctrl+alt+w two
zabro_running || fail "zabro ended on Cancel"

step "No ends the program without saving"
click_from_corner "$main" 44 18
await_window "Save changes?" || fail "the second Quit did not ask"
focus_window "$window"
xdotool key alt+n
expect_zabro_ended
cmp -s "$file" "$work/before.zbr" || fail "No changed the file"
echo PASS
