#!/usr/bin/env bash
# On KDE the key edit captures a combination that another program holds: while its modifiers
# are held in the edit, KDE's global shortcuts are blocked, so the key reaches the edit and
# nothing starts. The block ends with the capture, and a block that a killed Zabro left ends
# at the next start: the other program's shortcut fires again.
. "$(dirname "$0")/lib.sh"

start_probe ctrl+alt+b
grep -qx 'bound ctrl+alt+b' "$work/probe.out" || fail "the other program could not bind Ctrl+Alt+B"
file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Two $((0xC000 | 0x43)) two)")
start_zabro "$file"

# The shortcut word of the named hotkey in the saved file: the line after its name.
shortcut_of() {
  "$ZABRO_FILE_TOOL" dump "$file" | awk -v name="\"name\": \"$1\"," '
    index($0, name) { found = 1; next }
    found && /"shortcut":/ { gsub(/[^0-9]/, ""); print; exit }'
}
# The definition dialog of Two (the list's third line: One, Sentinel, Two), its key edit.
edit_two() {
  main=$(window_id Zabro)
  [ -n "$main" ] || fail "no main window"
  activate_window "$main"
  press_keys alt+c down down down alt+e
  wait_for '[ -n "$(window_id "Hotkey definition")" ]' || fail "no definition dialog"
  press_keys tab
}
# A hand's press: the modifiers reach the edit before the key.
press_held() { ZABRO_FAKE_KEYS_HOLD_MS=${2:-300} "$ZABRO_FAKE_KEYS" "$1" || fail "cannot press $1"; }

# A captured combination moves the focus on to the command list, which ends the capture.
step "Ctrl+Alt+A of the list in the key edit starts nothing and becomes the shortcut"
edit_two
: >"$ran"
press_held ctrl+alt+a
press_keys return
wait_for '[ -z "$(window_id "Hotkey definition")" ]' || fail "the dialog stayed open"
[ ! -s "$ran" ] || fail "a press in the key edit started [$(ran_words)]"
press_keys ctrl+s
wait_for '[ "$(shortcut_of Two)" = $((0xC041)) ]' || fail "Two got the shortcut $(shortcut_of Two), not Ctrl+Alt+A"

step "Ctrl+Alt+B, held by the other program, in the key edit"
edit_two
press_held ctrl+alt+b
press_keys return
wait_for '[ -z "$(window_id "Hotkey definition")" ]' || fail "the dialog stayed open"
! grep -q 'pressed ctrl+alt+b' "$work/probe.out" || fail "the other program got the press meant for the key edit"
press_keys ctrl+s
wait_for '[ "$(shortcut_of Two)" = $((0xC042)) ]' || fail "Two got the shortcut $(shortcut_of Two), not Ctrl+Alt+B"

step "the block ended with the capture"
press_keys ctrl+alt+b
wait_for 'grep -q "pressed ctrl+alt+b" "$work/probe.out"' || fail "the other program's shortcut stays blocked"
expect_presses "one" ctrl+alt+a

step "SIGKILL while a combination is being recorded, then a new start"
edit_two
press_held ctrl+alt+y 3000 &
holder=$!
wait_for 'ls "$XDG_RUNTIME_DIR"/zabro-capture-block-* >/dev/null 2>&1' || fail "no block while recording"
kill -KILL "$zabro_pid"
wait "$zabro_pid" 2>/dev/null
zabro_pid=
wait "$holder"
start_zabro "$file"
lines=$(grep -c 'pressed ctrl+alt+b' "$work/probe.out")
press_keys ctrl+alt+b
wait_for '[ "$(grep -c "pressed ctrl+alt+b" "$work/probe.out")" -gt "$lines" ]' ||
  fail "the other program's shortcut stays blocked after the new start"
echo PASS
