#!/usr/bin/env bash
# Edit gives a hotkey a new combination: the old one does nothing, the new one works; a press
# while the definition dialog is open launches the stored hotkey. Driven by the keyboard.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
expect_presses "one" ctrl+alt+a

main=$(window_id Zabro)
[ -n "$main" ] || fail "no main window"
activate_window "$main"
step "open the definition dialog of One: the list (Alt+C), its first line, Edit (Alt+E)"
press_keys alt+c
press_keys down
press_keys alt+e
wait_for '[ -n "$(window_id "Hotkey definition")" ]' || fail "no definition dialog"

step "a press while the dialog is open"
expect_presses "one" ctrl+alt+a

step "the key field (Tab from the name), Ctrl+Alt+B, OK (Return)"
press_keys tab
press_keys ctrl+alt+b
press_keys return
wait_for '[ -z "$(window_id "Hotkey definition")" ]' || fail "the dialog stayed open"

step "the old combination does nothing, the new one works"
expect_presses "one" ctrl+alt+a ctrl+alt+b
zabro_running || fail "zabro ended"
echo PASS
