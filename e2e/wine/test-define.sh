#!/usr/bin/env bash
# A new user's first hotkey, by keyboard only: Alt+N, a name, the combination captured in the
# key edit, a command added through the command dialog, OK, Save. The Windows program writes
# the bytes the Linux program writes for the same keys; the combination then starts the
# command (Wine hands a press to the hotkeys only while one of its windows has the focus, so
# the main window has it).
. "$(dirname "$0")/lib.sh"

# The keys of the walk-through, the same for both programs; the main window has the focus.
define_by_keyboard() {
  local definition
  xdotool key alt+n
  await_window "Hotkey definition" || fail "Alt+N opened no definition dialog"
  definition=$window
  focus_window "$definition"
  xdotool type --delay 20 "Notes"
  xdotool key Tab            # the key edit
  sleep 0.3
  xdotool key ctrl+alt+z
  sleep 0.3
  xdotool key Tab alt+n      # the command list, then New...
  await_window "Hotkey command" || fail "Alt+N opened no command dialog"
  focus_window "$window"
  xdotool type --delay 20 "mark"
  xdotool key Tab
  xdotool type --delay 20 "$(marks notes)"
  xdotool key Return         # OK
  wait_for '[ -z "$(window_named "Hotkey command")" ]' || fail "the command dialog stayed open"
  focus_window "$definition"
  xdotool key alt+m Return   # back in the name, where Return is OK
  wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "the definition dialog stayed open"
  focus_main
  xdotool key alt+s
}

hotkey_file empty >/dev/null
cp "$work/empty.zbr" "$work/linux.zbr"
cp "$work/empty.zbr" "$work/windows.zbr"

step "the same keys in the Linux program"
QT_QPA_PLATFORM=xcb "$ZABRO" "$work/linux.zbr" >"$work/linux.log" 2>&1 &
linux_pid=$!
helper_pids+=("$linux_pid")
await_window Zabro || fail "the Linux program showed no window"
focus_window "$window"
define_by_keyboard
wait_for '! cmp -s "$work/empty.zbr" "$work/linux.zbr"' || fail "the Linux program did not save"
kill "$linux_pid"
wait "$linux_pid" 2>/dev/null
wait_for '[ -z "$(window_named Zabro)" ]' || fail "the Linux window stayed"

step "the main window appears under Wine"
start_zabro "$work/windows.zbr"
main=$window
artefact "$main" wine-main-window-empty.png
define_by_keyboard
wait_for '! cmp -s "$work/empty.zbr" "$work/windows.zbr"' || fail "Save wrote nothing"
artefact "$main" wine-main-window.png

step "Save wrote the bytes the Linux program wrote"
if ! cmp "$work/linux.zbr" "$work/windows.zbr"; then
  "$ZABRO_FILE_TOOL" dump "$work/linux.zbr" >"$work/linux.json"
  "$ZABRO_FILE_TOOL" dump "$work/windows.zbr" >"$work/windows.json"
  diff "$work/linux.json" "$work/windows.json" >&2
  fail "the Windows program saved other bytes than the Linux program"
fi
"$ZABRO_FILE_TOOL" dump "$work/windows.zbr" | grep -q '"name": "Notes"' || fail "the saved file has no hotkey Notes"

step "the combination starts the command"
expect_press ctrl+alt+z notes
zabro_running || fail "zabro ended"
echo PASS
