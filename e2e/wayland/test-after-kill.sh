#!/usr/bin/env bash
# A Zabro killed with SIGKILL leaves its bindings in KDE's settings; the next start takes them
# back as its own: every hotkey works at once, and again after a Reload.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Two $((0x6000 | 0x32)) two)")
start_zabro "$file"
expect_presses "one" ctrl+alt+a

step "SIGKILL, then a new start on the same file"
kill -KILL "$zabro_pid"
wait "$zabro_pid" 2>/dev/null
zabro_pid=
start_zabro "$file"
expect_presses "one two" ctrl+alt+a ctrl+shift+2

step "Reload (Alt+R) of the file, changed meanwhile, registers them all again"
hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Two $((0x6000 | 0x32)) three)" >/dev/null
main=$(window_id Zabro)
[ -n "$main" ] || fail "no main window"
activate_window "$main"
press_keys alt+r
press_until_it_works ctrl+shift+2 three || fail "the reloaded Two never started"
expect_presses "one three" ctrl+alt+a ctrl+shift+2
zabro_running || fail "zabro ended"
echo PASS
