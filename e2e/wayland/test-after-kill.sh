#!/usr/bin/env bash
# A Zabro killed with SIGKILL leaves its bindings in KDE's settings; the next start takes them
# back as its own: every hotkey works at once, none is marked as another program's.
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
! grep -q 'another program' "$work/zabro.log" || fail "a hotkey was blamed on another program"
echo PASS
