#!/usr/bin/env bash
# In a KDE Wayland session zabro binds its hotkeys through the desktop portal: Ctrl+Alt and
# Shift combinations start their commands; a combination another program holds stays with it.
. "$(dirname "$0")/lib.sh"

start_probe ctrl+alt+b
grep -qx 'bound ctrl+alt+b' "$work/probe.out" || fail "the other program could not bind Ctrl+Alt+B"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Five $((0x2000 | 0x74)) five)" \
  "$(hotkey Taken $((0xC000 | 0x42)) taken)")
start_zabro "$file"
grep -q 'through the desktop portal' "$work/zabro.log" || fail "zabro did not use the portal: $(cat "$work/zabro.log")"

step "Ctrl+Alt+A and Shift+F5 start their commands, in press order"
expect_presses "one five one" ctrl+alt+a shift+F5 ctrl+alt+a

step "Ctrl+Alt+B stays with the other program"
expect_presses "" ctrl+alt+b
grep -qx 'pressed ctrl+alt+b' "$work/probe.out" || fail "the other program did not get its press"
zabro_running || fail "zabro ended"
echo PASS
