#!/usr/bin/env bash
# Every way Windows ends a program keeps the user's work: WM_CLOSE from another program (as
# taskkill sends it to each of the program's windows) asks "Save changes?" and Cancel keeps
# the program and the change; the end of the session asks too, and where it cannot ask the
# change goes to the recovery file, which the next start offers back.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file keys "$(hotkey One $((0xC000 | 0x4F)) one)" "$(hotkey Two $((0xC000 | 0x57)) two)")
cp "$file" "$work/before.zbr"
probe() { wine "$(winpath "$ZABRO_WIN_DIR/zabro-wine-probe.exe")" "$@" | tr -d '\r'; }

delete_first() {
  delete_first_hotkey
  expect_press ctrl+alt+o ""
}

start_zabro "$file"
step "WM_CLOSE from another program after a change: the question, and Cancel keeps everything"
delete_first
probe close Zabro || fail "no window titled Zabro"
await_window "Save changes?" || fail "WM_CLOSE did not ask \"Save changes?\""
focus_window "$window"
xdotool key Escape
wait_for '[ -z "$(window_named "Save changes?")" ]' || fail "Escape did not close the question"
sleep 2
zabro_running || fail "zabro ended on Cancel"
[ -n "$(window_named Zabro)" ] || fail "the main window went"
expect_press ctrl+alt+w two
expect_press ctrl+alt+o ""         # the change is still there


step "the end of the session asks: Cancel keeps the program, Yes saves and ends it"
end_session() {
  wineboot --end-session "$@" >"$work/endsession.log" 2>&1 &
  helper_pids+=($!)
}
end_session
await_window "Save changes?" 20 || fail "the end of the session did not ask \"Save changes?\""
focus_window "$window"
xdotool key Escape
wait_for '[ -z "$(window_named "Save changes?")" ]' || fail "Escape did not close the question"
sleep 2
zabro_running || fail "zabro ended on Cancel at the end of the session"
expect_press ctrl+alt+w two
end_session
await_window "Save changes?" 20 || fail "the second end of the session did not ask"
focus_window "$window"
xdotool key alt+y
wait_for '! zabro_running' 20 || fail "zabro still runs after Yes at the end of the session"
zabro_pid= zabro_launcher=
[ "$("$ZABRO_FILE_TOOL" dump "$file" | grep -c '"name": "One"')" -eq 0 ] || fail "Yes did not save the change"

# What the next start after an end that could not wait finds: the change, offered back.
expect_restored() {
  cmp -s "$file" "$work/before.zbr" || fail "$1 wrote the hotkey file itself"
  local exe
  exe=$(winpath "$ZABRO_WIN_DIR/zabro.exe")
  # The question comes before the main window.
  wine "$exe" "$(winpath "$file")" >"$work/zabro.log" 2>&1 &
  zabro_launcher=$!
  wait_for 'zabro_pid=$(windows_pid "$exe")' 30 || fail "zabro.exe did not start"
  await_window "Restore changes?" 30 || fail "the start after $1 did not offer the kept change"
  focus_window "$window"
  xdotool key alt+y
  wait_for '[ -n "$(window_named Zabro)" ]' 30 || fail "the main window \"Zabro\" did not appear"
  expect_press ctrl+alt+o ""
  expect_press ctrl+alt+w two
}

step "a critical end of the session cannot ask: the change goes to the recovery file"
cp "$work/before.zbr" "$file"
start_zabro "$file"
delete_first
[ "$(probe endsession Zabro critical)" = ended ] || fail "the critical end of the session did not end zabro"
wait_for '! zabro_running' 10 || fail "zabro still runs after the critical end of the session"
zabro_pid= zabro_launcher=
# In the user's private folder, %LOCALAPPDATA%\zabro, never beside the hotkey file.
local_appdata=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
local_appdata="$WINEPREFIX/drive_c/${local_appdata#C:\\}"
ls "${local_appdata//\\//}/zabro/"*.unsaved >/dev/null 2>&1 || fail "no recovery file in %LOCALAPPDATA%\\zabro"
[ "$(ls "$(dirname "$file")" | grep -c unsaved)" -eq 0 ] || fail "a recovery file beside the hotkey file"
expect_restored "the critical end"

step "a session that stops waiting for the answer kills the program with the question open; the next start comes up"
# The restored list is the change again, still unsaved.
[ "$(probe endsession Zabro)" = timeout ] || fail "the question was answered by itself"
wait_for '! zabro_running' 10 || fail "zabro still runs after it was killed"
zabro_pid= zabro_launcher=
expect_restored "the killed run"
echo PASS
