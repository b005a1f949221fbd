#!/usr/bin/env bash
# A second zabro for the same display brings the running one's window up (out of the tray)
# and ends with 0; with a file name the running one opens that file, a relative name taken
# from the second start's working folder. Two started at the same moment leave exactly one.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window
visible_windows() { x_search --onlyvisible --name '^Zabro$' | wc -l; }

step "a second start without a file: the window comes out of the tray"
xdotool windowminimize "$main"
wait_for '[ -n "$(tray_icon)" ] && [ -z "$(main_window)" ]' || fail "zabro did not go into the tray"
timeout 10 "$ZABRO" >"$work/second.log" 2>&1 || fail "the second start ended with $?: $(cat "$work/second.log")"
wait_for '[ -n "$(main_window)" ]' || fail "the window did not come up"
[ "$(visible_windows)" -eq 1 ] || fail "$(visible_windows) main windows"
zabro_running || fail "the first zabro ended"

step "a second start with a relative file name: the running one opens it"
mkdir -p "$work/elsewhere/sub"
printf '{"minimizeAtStartup": false, "hotkeys": [%s, %s]}' "$(hotkey Other $((0xC000 | 0x4F)) other)" \
  "$(hotkey Sentinel $((0x4000 | 0x2000 | 0x7B)) sentinel)" >"$work/other.json"
"$ZABRO_FILE_TOOL" build "$work/other.json" "$work/elsewhere/sub/other.zbr" || fail "cannot build the other file"
(cd "$work/elsewhere" && timeout 10 "$ZABRO" sub/other.zbr) >"$work/second.log" 2>&1 ||
  fail "the second start ended with $?: $(cat "$work/second.log")"
press_until_it_works ctrl+alt+o other || fail "the running zabro did not open the other file"
expect_presses "other" ctrl+alt+a ctrl+alt+o   # the first file's hotkey is gone
zabro_running || fail "the first zabro ended"

step "a bare name: the file in the folder typed in wins over one where the default file lives"
printf '{"minimizeAtStartup": false, "hotkeys": [%s, %s]}' "$(hotkey Here $((0xC000 | 0x57)) here)" \
  "$(hotkey Sentinel $((0x4000 | 0x2000 | 0x7B)) sentinel)" >"$work/here.json"
printf '{"minimizeAtStartup": false, "hotkeys": [%s, %s]}' "$(hotkey Decoy $((0xC000 | 0x58)) decoy)" \
  "$(hotkey Sentinel $((0x4000 | 0x2000 | 0x7B)) sentinel)" >"$work/decoy.json"
mkdir -p "$XDG_CONFIG_HOME/zabro"
"$ZABRO_FILE_TOOL" build "$work/here.json" "$work/elsewhere/b.zbr" || fail "cannot build b.zbr"
"$ZABRO_FILE_TOOL" build "$work/decoy.json" "$XDG_CONFIG_HOME/zabro/b.zbr" || fail "cannot build the decoy"
(cd "$work/elsewhere" && timeout 10 "$ZABRO" b) >"$work/second.log" 2>&1 ||
  fail "the second start ended with $?: $(cat "$work/second.log")"
press_until_it_works ctrl+alt+w here || fail "the running zabro did not open b.zbr of the folder typed in"
expect_presses "here" ctrl+alt+x ctrl+alt+w

step "a name found nowhere: an empty list under that name, nothing carried over"
(cd "$work/elsewhere" && timeout 10 "$ZABRO" fresh) >"$work/second.log" 2>&1 ||
  fail "the second start ended with $?: $(cat "$work/second.log")"
# The sentinel of b.zbr stops working once the empty list has replaced it.
sentinel_gone() { : >"$ran"; press_keys ctrl+shift+F12; sleep 0.4; [ -z "$(ran_words)" ]; }
wait_for sentinel_gone 10 || fail "the hotkeys of b.zbr are still registered after opening a new file"
[ ! -e "$work/elsewhere/fresh.zbr" ] || fail "fresh.zbr was written without a save"
zabro_running || fail "the first zabro ended"

step "two started at the same moment leave one"
kill "$zabro_pid"; wait "$zabro_pid" 2>/dev/null; zabro_pid=
wait_for '[ -z "$(main_window)" ]' || fail "the killed zabro's window stayed"
"$ZABRO" "$file" >"$work/a.log" 2>&1 & a=$!
"$ZABRO" "$file" >"$work/b.log" 2>&1 & b=$!
helper_pids+=("$a" "$b")
wait_for '! kill -0 "$a" 2>/dev/null || ! kill -0 "$b" 2>/dev/null' 10 || fail "both starts keep running"
if kill -0 "$a" 2>/dev/null; then zabro_pid=$a; ended=$b; else zabro_pid=$b; ended=$a; fi
wait "$ended"
status=$?
[ "$status" -eq 0 ] || fail "the start that gave way ended with $status: $(cat "$work/a.log" "$work/b.log")"
press_until_it_works ctrl+shift+F12 sentinel || fail "the remaining zabro has no hotkeys"
wait_for '[ "$(visible_windows)" -eq 1 ]' || fail "$(visible_windows) main windows"
zabro_running || fail "the remaining zabro ended"
echo PASS
