#!/usr/bin/env bash
# The portal runs, but no backend answers for its global shortcuts (run with
# WITH_KWIN_NO_BACKEND=1): Zabro does not count it as a way, says in one true line that it
# has no system-wide hotkeys, and keeps running.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
"$ZABRO" "$file" >"$work/zabro.log" 2>&1 &
zabro_pid=$!
wait_for 'grep -q "^Zabro: " "$work/zabro.log"' 20 || fail "zabro said nothing about its hotkeys"
wait_for '[ -n "$(window_id Zabro)" ]' 10 || fail "no main window"
lines=$(grep -c '^Zabro: ' "$work/zabro.log")
[ "$lines" -eq 1 ] || fail "$lines lines about the hotkeys, expected one"
grep -qx 'Zabro: system-wide hotkeys are not available in this session; the tray menu still launches every hotkey.' \
  "$work/zabro.log" || fail "not the fallback's line"
! grep -q 'desktop portal' "$work/zabro.log" || fail "the portal was named"

step "SIGTERM ends it"
kill -TERM "$zabro_pid"
wait_zabro_end
echo PASS
