#!/usr/bin/env bash
# The real program ended by SIGTERM, SIGINT and SIGHUP with unsaved changes (a file whose
# hotkeys share an identifier: the load renumbers them, so the list differs from the file):
# it ends by itself with status 0, leaves the file as it was and no temporary file, and keeps
# the changes in its recovery file in the private state folder. The next start on the file asks
# whether to restore them; SIGTERM while that question or a load error is open ends it in order
# too: status 0, the recovery file kept, no lock or socket left.
. "${ZABRO_E2E_LIB:?}"

cd "$work" || exit 1
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
recovery() { ls "$XDG_STATE_HOME"/zabro/keys.zbr-*.unsaved 2>/dev/null | head -n 1; }
file=$(hotkey_file false '{"id": 3, "name": "A", "shortcut": 49217}' '{"id": 4, "name": "B", "shortcut": 49218}')
# The second hotkey's id (offset 52: 17 bytes of the file's head, 31 of the first hotkey,
# then its class code) becomes 3 as well.
printf '\003\000\000\000' | dd of="$file" bs=1 seek=52 conv=notrunc status=none
[ "$("$ZABRO_FILE_TOOL" dump "$file" | grep -c '"id": 3,')" = 2 ] || fail "the file does not repeat the id"
cp "$file" "$work/original"

for signal in TERM INT HUP; do
  step "SIG$signal with unsaved changes"
  rm -rf "$XDG_STATE_HOME"
  start_zabro "$file"
  kill -"$signal" "$zabro_pid"
  wait_for '! zabro_running' 20 || fail "zabro still runs 20 s after SIG$signal"
  wait "$zabro_pid"
  status=$?
  zabro_pid=
  [ "$status" -eq 0 ] || fail "zabro ended with status $status after SIG$signal"
  cmp -s "$file" "$work/original" || fail "the hotkey file changed"
  [ -f "$(recovery)" ] || fail "no recovery file"
  [ "$(stat -c %a "$(recovery)")" = 600 ] || fail "the recovery file is not private"
  [ "$(stat -c %a "$XDG_STATE_HOME/zabro")" = 700 ] || fail "the state folder is not private"
  ids=$("$ZABRO_FILE_TOOL" dump "$(recovery)" | grep -o '^            "id": [0-9]*' | awk '{print $2}' | tr '\n' ' ')
  [ "$ids" = "3 5 6 " ] || fail "the recovery file holds the ids [$ids], expected [3 5 6 ]"
  ! ls -a "$work" | grep -q '^\.zabro-' || fail "a temporary file was left: $(ls -a "$work")"
  ! grep -q 'Sanitizer' "$work/zabro.log" || fail "a sanitizer report at the end"
done

# The next start asks; Return takes the default, Yes (the recovery file's list is taken in),
# Escape is No. Either way the recovery file is gone afterwards.
for answer in Return Escape; do
  step "the restore question at the next start, answered with $answer"
  touch "$(recovery)"
  kept=$(recovery)
  "$ZABRO" "$file" >"$work/zabro.log" 2>&1 &
  zabro_pid=$!
  wait_for 'question=$(x_search --onlyvisible --name "^Restore changes" | head -n 1); [ -n "$question" ]' 30 ||
    fail "no restore question"
  xdotool windowactivate --sync "$question" key "$answer"
  wait_for '[ -n "$(main_window)" ]' 20 || fail "no main window after the question"
  wait_for '[ ! -f "$kept" ]' 5 || fail "the recovery file is still there after $answer"
  kill -TERM "$zabro_pid"
  wait "$zabro_pid"
  zabro_pid=
done

# The last SIGTERM kept the renumbered list again; SIGTERM while a question of the start is
# open gives no answer.
cp "$file" "$work/good.zbr"
for question in "Restore changes" "Zabro"; do
  step "SIGTERM while the question \"$question\" of the start is open"
  kept=$(recovery)
  [ -f "$kept" ] || fail "no recovery file to offer"
  touch "$kept"
  cp "$kept" "$work/kept"
  # The second question: the file fails to load, and its error box waits.
  [ "$question" = Zabro ] && printf 'not a hotkey file' >"$file"
  "$ZABRO" "$file" >"$work/zabro.log" 2>&1 &
  zabro_pid=$!
  wait_for '[ -n "$(x_search --onlyvisible --name "^$question")" ]' 30 || fail "no question"
  kill -TERM "$zabro_pid"
  wait_for '! zabro_running' 20 || fail "zabro still runs 20 s after SIGTERM"
  wait "$zabro_pid"
  status=$?
  zabro_pid=
  [ "$status" -eq 0 ] || fail "zabro ended with status $status"
  cmp -s "$kept" "$work/kept" || fail "the recovery file did not stay as it was"
  [ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "left in the runtime folder: $(ls -A "$XDG_RUNTIME_DIR")"
  cp "$work/good.zbr" "$file"
done
echo PASS
