#!/usr/bin/env bash
# zabro.exe --activate NAME-OR-ID asks the running Zabro (over its named pipe) to start a
# hotkey and ends with 0; no such hotkey, or no Zabro running, ends with 1 and the reason on
# standard error, and starts nothing. It never becomes a second Zabro.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file keys "$(hotkey 'Mail Ä' $((0xC000 | 0x4F)) mail)" "$(hotkey Two $((0xC000 | 0x57)) two)")
start_zabro "$file"
# Its hotkeys work: the list is loaded.
press_until ctrl+alt+w two || fail "the hotkeys do not work"
exe=$(winpath "$ZABRO_WIN_DIR/zabro.exe")
activate() {
  : >"$ran"
  timeout 60 wine "$exe" --activate "$1" >"$work/activate.out" 2>"$work/activate.err"
}
said() { tr -d '\r' <"$work/activate.err"; }

step "by number and by name"
for wanted in 0 'Mail Ä' 'mail ä'; do
  activate "$wanted" || fail "--activate '$wanted' ended with $?: $(said)"
  wait_for '[ "$(ran_words)" = mail ]' || fail "--activate '$wanted' started [$(ran_words)]"
done

step "no such hotkey: status 1 and the reason"
status=0
activate Nobody || status=$?
[ "$status" -eq 1 ] || fail "--activate Nobody ended with $status: $(said)"
said | grep -qF 'no hotkey has the number or the name "Nobody"' || fail "--activate Nobody said: $(said)"
[ "$(xdotool search --onlyvisible --name '^Zabro$' | wc -l)" -eq 1 ] || fail "a second main window"
zabro_running || fail "zabro ended"
[ -z "$(ran_words)" ] || fail "--activate Nobody started [$(ran_words)]"

step "no Zabro running: status 1, nothing started"
wine "$(winpath "$ZABRO_WIN_DIR/zabro-wine-probe.exe")" close Zabro >/dev/null 2>&1 || fail "no window titled Zabro"
expect_zabro_ended
status=0
activate 0 || status=$?
[ "$status" -eq 1 ] || fail "--activate with no Zabro ended with $status: $(said)"
said | grep -qF 'no Zabro runs for this display; nothing was started.' || fail "it said: $(said)"
[ -z "$(window_named Zabro)" ] || fail "--activate started a Zabro"
[ -z "$(ran_words)" ] || fail "--activate with no Zabro started [$(ran_words)]"
echo PASS
