#!/usr/bin/env bash
# Quit, and the end on SIGTERM, release every binding (KDE keeps a portal binding after its
# session unless it is unregistered): another program can then bind the combination and
# receives its press.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
expect_presses "one" ctrl+alt+a

step "Quit"
main=$(window_id Zabro)
[ -n "$main" ] || fail "no main window"
activate_window "$main"
press_keys alt+c          # the list
press_keys shift+tab      # Quit, the last control of the window
press_keys return
wait_zabro_end
start_probe ctrl+alt+a ctrl+shift+F12
grep -qx 'bound ctrl+alt+a' "$work/probe.out" || fail "Ctrl+Alt+A still held after Quit: $(cat "$work/probe.out")"
: >"$ran"
press_keys ctrl+alt+a
wait_for 'grep -qx "pressed ctrl+alt+a" "$work/probe.out"' || fail "the other program did not get Ctrl+Alt+A"
[ ! -s "$ran" ] || fail "a press after Quit started [$(ran_words)]"
stop_probe

step "the end on SIGTERM"
start_zabro "$file"
kill -TERM "$zabro_pid"
wait_zabro_end
start_probe ctrl+alt+a
grep -qx 'bound ctrl+alt+a' "$work/probe.out" || fail "Ctrl+Alt+A still held after SIGTERM"
echo PASS
