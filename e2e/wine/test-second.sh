#!/usr/bin/env bash
# One Zabro per user: a second zabro.exe with a file name hands it to the running one (over a
# local socket, a named pipe on Windows) and ends with status 0; the running one opens it.
. "$(dirname "$0")/lib.sh"

first=$(hotkey_file first "$(hotkey One $((0xC000 | 0x4F)) one)")
second=$(hotkey_file second "$(hotkey Two $((0xC000 | 0x57)) two)")
start_zabro "$first"
expect_press ctrl+alt+o one

step "a second start hands its file over and ends"
wine "$(winpath "$ZABRO_WIN_DIR/zabro.exe")" "$(winpath "$second")" >"$work/second.log" 2>&1 &
second_pid=$!
helper_pids+=("$second_pid")
wait_for '! kill -0 "$second_pid" 2>/dev/null' 30 || fail "the second start still runs"
status=0
wait "$second_pid" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status: $(tr -d '\r' <"$work/second.log")"
# The ended start's windows go with its Wine process, a moment after it ends.
wait_for '[ "$(x_search --onlyvisible --name "^Zabro$" | wc -l)" -eq 1 ]' || fail "two main windows"

step "the running one works on the second file"
press_until ctrl+alt+w two || fail "the second file's hotkey does not work"
expect_press ctrl+alt+o ""
zabro_running || fail "the first zabro ended"
echo PASS
