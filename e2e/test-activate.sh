#!/usr/bin/env bash
# zabro --activate NAME-OR-ID asks the running Zabro to start a hotkey: by its number, by its
# name (also in other case), never a hotkey of an ambiguous or unknown name, and with no Zabro
# running it ends with 1 and starts none. It never becomes a second Zabro.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey 'Mail Ä' $((0xC000 | 0x41)) mail)" "$(hotkey Twin 0 twin1)" \
  "$(hotkey Twin 0 twin2)" "$(hotkey 7 0 seven)")
start_zabro "$file"
wait_for '[ -n "$(main_window)" ]' || fail "no main window"
# The file's hotkeys were numbered in order: Mail Ä 0, Twin 1 and 2, "7" 3, the sentinel 4.

activate() {
  : >"$ran"
  timeout 10 "$ZABRO" --activate "$1" >"$work/activate.out" 2>"$work/activate.err"
}

step "by number and by name, each once"
while IFS='|' read -r wanted word; do
  activate "$wanted" || fail "--activate $wanted ended with $?: $(cat "$work/activate.err")"
  wait_for 'grep -qx "$word" "$ran" 2>/dev/null' || fail "--activate $wanted did not start $word"
  sleep 0.2
  [ "$(ran_words)" = "$word" ] || fail "--activate $wanted started [$(ran_words)]"
done <<'CASES'
0|mail
Mail Ä|mail
mail ä|mail
2|twin2
3|seven
7|seven
CASES
[ ! -s "$work/activate.out" ] || fail "--activate wrote on standard output: $(cat "$work/activate.out")"

step "no such hotkey, and a name two hotkeys share: status 1 and the reason"
while IFS='|' read -r wanted reason; do
  activate "$wanted" && fail "--activate '$wanted' succeeded"
  [ $? -eq 1 ] || fail "--activate '$wanted' did not end with 1"
  grep -q "$reason" "$work/activate.err" || fail "--activate '$wanted' said: $(cat "$work/activate.err")"
  [ ! -s "$ran" ] || fail "--activate '$wanted' started [$(ran_words)]"
done <<'CASES'
Nobody|no hotkey has the number or the name "Nobody"
99|no hotkey has the number or the name "99"
Twin|several hotkeys are named "Twin"
CASES
[ "$(x_search --onlyvisible --name '^Zabro$' | wc -l)" -eq 1 ] || fail "a second main window"
zabro_running || fail "zabro ended"

step "no Zabro running: status 1, nothing started"
kill "$zabro_pid"; wait "$zabro_pid" 2>/dev/null; zabro_pid=
activate 0 && fail "--activate succeeded with no Zabro"
grep -q 'no Zabro runs for this display' "$work/activate.err" || fail "it said: $(cat "$work/activate.err")"
[ -z "$(main_window)" ] || fail "--activate started a Zabro"
echo PASS
