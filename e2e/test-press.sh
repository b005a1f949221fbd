#!/usr/bin/env bash
# A press runs the hotkey's command, with CapsLock, NumLock and ScrollLock on as well;
# a held combination starts it once; after a keyboard layout change hotkeys still work.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Two $((0x2000 | 0x74)) two)" \
  "$(hotkey Zet $((0xC000 | 0x5A)) zet)")
start_zabro "$file"

step "a press runs the command; other combinations do not"
expect_presses "one two" ctrl+alt+a shift+F5 ctrl+alt+b alt+a ctrl+a F5

step "with the locks on"
# Scroll Lock is bound to no modifier by default; bind it, which zabro sees as a mapping change.
"$ZABRO_E2E_TOOL" bind 5 Scroll_Lock || fail "cannot bind Scroll_Lock"
xdotool key Num_Lock Caps_Lock Scroll_Lock
state=$("$ZABRO_E2E_TOOL" state)
[ $((state & 2)) -ne 0 ] && [ $((state & 16)) -ne 0 ] && [ $((state & 32)) -ne 0 ] ||
  fail "locks not on (state $state)"
press_until_it_works ctrl+shift+F12 sentinel || fail "zabro did not grab with Scroll Lock's new bit"
expect_presses "one two one" ctrl+alt+a shift+F5 ctrl+alt+a
xdotool key Num_Lock Caps_Lock Scroll_Lock

step "a held combination starts the command once"
: >"$ran"
xdotool keydown ctrl+alt+a
sleep 1.5   # longer than the server's delay before a held key repeats
xdotool keyup a
xdotool key a
xdotool keyup alt ctrl
xdotool key ctrl+shift+F12
wait_for sentinel_ran || fail "the sentinel hotkey did not run"
[ "$(words_but_sentinel)" = "one one" ] || fail "holding started [$(ran_words)], expected one per press"

step "after a keyboard layout change"
setxkbmap de || fail "setxkbmap failed"
press_until_it_works ctrl+alt+z zet || fail "zabro did not grab z's new key"
expect_presses "one zet" ctrl+alt+a ctrl+alt+z
setxkbmap us
press_until_it_works ctrl+alt+z zet || fail "zabro did not grab z's key back"
expect_presses "zet one" ctrl+alt+z ctrl+alt+a
zabro_running || fail "zabro ended"
echo PASS
