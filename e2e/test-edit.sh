#!/usr/bin/env bash
# Edit gives a hotkey a new combination: the old one does nothing, the new one works. A press
# while the definition dialog is open launches the stored hotkey. The key edit takes the key,
# not its shifted character (on a German layout Shift+3 gives "§" and is the key 3).
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window
expect_presses "one" ctrl+alt+a
artefact "$main" main-window.png

step "edit the combination to Ctrl+Alt+B"
click_in "$main" 30 57            # the first line of the list: One
click_in "$main" 125 255          # Edit...
await_window "Hotkey definition" || fail "no definition dialog"
dialog=$window
step "a press while the dialog is open"
expect_presses "one" ctrl+alt+a
click_in "$dialog" 113 47         # the key edit
xdotool key ctrl+alt+b
click_from_right "$dialog" 124 234        # OK
wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "the dialog stayed open"

step "the old combination does nothing, the new one works"
expect_presses "one" ctrl+alt+a ctrl+alt+b
"$ZABRO_E2E_TOOL" free 12 a || fail "the old combination was not given back"

step "Shift with a digit is captured as the digit key"
setxkbmap de || fail "setxkbmap failed"
press_until_it_works ctrl+alt+b one || fail "no hotkey after the layout change"
click_in "$main" 30 57
click_in "$main" 125 255
await_window "Hotkey definition" || fail "no definition dialog"
dialog=$window
click_in "$dialog" 113 47
xdotool key ctrl+shift+3
click_from_right "$dialog" 124 234
wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "the dialog stayed open"
expect_presses "one one" ctrl+alt+b ctrl+shift+3 ctrl+shift+3   # the old one no longer
zabro_running || fail "zabro ended"
echo PASS
