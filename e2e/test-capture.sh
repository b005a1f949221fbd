#!/usr/bin/env bash
# The key edit holds the keyboard while it has the focus: a combination that another client
# grabbed first, and one that another hotkey of the list holds, reach it and become the
# shortcut; neither starts anything meanwhile. Lone modifiers are never the shortcut. Once the
# edit loses the focus the keyboard is free again.
. "$(dirname "$0")/lib.sh"

# Control (4) + Mod1/Alt (8) + b, held by another program before zabro starts.
"$ZABRO_E2E_TOOL" grab 12 b >"$work/grab.out" &
helper_pids+=($!)
wait_for 'grep -q ready "$work/grab.out"' || fail "the other client could not grab Ctrl+Alt+B"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Two $((0xC000 | 0x43)) two)")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window

# The shortcut word of the named hotkey in the saved file: the line after its name.
shortcut_of() {
  "$ZABRO_FILE_TOOL" dump "$file" | awk -v name="\"name\": \"$1\"," '
    index($0, name) { found = 1; next }
    found && /"shortcut":/ { gsub(/[^0-9]/, ""); print; exit }'
}
open_definition() {
  click_in "$main" 30 "$1"          # a line of the list: 57 the first, 15 pixels a line
  click_in "$main" 125 255          # Edit...
  await_window "Hotkey definition" || fail "no definition dialog"
  dialog=$window
}

step "the other client's combination, after Super and Caps Lock alone"
open_definition 87                  # Two (Strg+Alt+C), below One and Sentinel
click_in "$dialog" 113 47           # the key edit
sleep 0.3
: >"$ran"
xdotool key super Caps_Lock Caps_Lock ctrl+alt+b
sleep 0.3
click_in "$dialog" 113 47
step "a combination of the list starts nothing while the edit has the focus"
xdotool key ctrl+alt+a
sleep 0.5
artefact "$dialog" definition-dialog.png
[ -z "$(ran_words)" ] || fail "a press in the key edit started [$(ran_words)]"
click_from_right "$dialog" 124 234          # OK
wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "the dialog stayed open"
xdotool key ctrl+s
wait_for '[ "$(shortcut_of Two)" = $((0xC041)) ]' || fail "Two got the shortcut $(shortcut_of Two), not Ctrl+Alt+A"

step "captured over the other client's grab"
open_definition 87                  # Two again
click_in "$dialog" 113 47
sleep 0.3
xdotool key ctrl+alt+b
sleep 0.3
click_from_right "$dialog" 124 234
wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "the dialog stayed open"
xdotool key ctrl+s
wait_for '[ "$(shortcut_of Two)" = $((0xC042)) ]' || fail "Two got the shortcut $(shortcut_of Two), not Ctrl+Alt+B"

step "the keyboard is free again and the list's hotkeys work"
expect_presses "one" ctrl+alt+a
zabro_running || fail "zabro ended"
echo PASS
