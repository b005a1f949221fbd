#!/usr/bin/env bash
# After Quit the program has ended, its combinations are free and a press starts nothing.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window
expect_presses "one" ctrl+alt+a

click_from_corner "$main" 44 18   # Quit
wait_for '! zabro_running' || fail "zabro still runs after Quit"
wait "$zabro_pid"
status=$?
zabro_pid=
[ "$status" -eq 0 ] || fail "zabro ended with status $status"

"$ZABRO_E2E_TOOL" free 12 a || fail "Ctrl+Alt+A still held"
"$ZABRO_E2E_TOOL" free 5 F12 || fail "Ctrl+Shift+F12 still held"
: >"$ran"
# zabro has ended (its status is in): nothing is left that could start a command.
xdotool key ctrl+alt+a ctrl+shift+F12
[ ! -s "$ran" ] || fail "a press after Quit started [$(ran_words)]"
echo PASS
