#!/usr/bin/env bash
# The tray on Wayland: zabro shows its icon through the StatusNotifierItem protocol (as KDE
# Plasma hosts it); started minimized it is only the icon; its hotkeys work; a click on the
# icon opens the menu, which starts a hotkey and restores the window; when the host goes away
# the window comes back.
. "$(dirname "$0")/lib.sh"

start_tray_watcher
file=$(hotkey_file true "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
wait_for '[ -n "$(tray_item)" ]' || fail "no tray icon at start"
[ -z "$(window_id Zabro)" ] || fail "a window is shown though minimizing at start is set"

step "the menu starts a hotkey (Hide, Restore, Close, then the hotkeys)"
: >"$ran"
choose_tray_item 4 '[ "$(ran_words)" = one ]' || fail "the menu item started [$(ran_words)]"

step "the menu's Restore brings the window back"
choose_tray_item 2 '[ -n "$(window_id Zabro)" ]' || fail "no window after Restore"
activate_window "$(window_id Zabro)"
press_keys alt+n   # New... of the main window
wait_for '[ -n "$(window_id "Hotkey definition")" ]' || fail "the restored window does not work"
press_keys escape
wait_for '[ -z "$(window_id "Hotkey definition")" ]' || fail "the dialog stayed open"

step "the host goes away: the window comes back rather than staying hidden"
kill -TERM "$zabro_pid"
wait_zabro_end
icons=$(grep -c '^item ' "$work/tray.out")
start_zabro "$file"
wait_for '[ "$(grep -c "^item " "$work/tray.out")" -gt "$icons" ]' || fail "no tray icon at the second start"
[ -z "$(window_id Zabro)" ] || fail "a window is shown at the second start"
stop_tray_watcher
wait_for '[ -n "$(window_id Zabro)" ]' || fail "the window stayed hidden without a tray"
expect_presses "one" ctrl+alt+a
zabro_running || fail "zabro ended"
echo PASS
