#!/usr/bin/env bash
# The tray host ends and a new one starts: the icon comes back into the new host, its menu
# opens and the hotkeys go on working. Runs under e2e/with-xvfb.sh.
. "${ZABRO_E2E_LIB:?}"

# The running tray host's window, and whether zabro's icon is docked: embedded in a window
# of the host rather than standing on the root window.
tray_host() { x_search --classname trayer | head -n 1; }
icon_docked() {
  local icon parent
  [ -n "$(tray_host)" ] || return 1
  icon=$(tray_icon) || return 1
  parent=$(xwininfo -tree -id "$icon" 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$parent" ] && ! xwininfo -tree -id "$icon" | grep -q 'Parent window id: .*(the root window)'
}
start_tray_host() {
  trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
    --transparent false >"$work/trayer.log" 2>&1 &
  helper_pids+=($!)
}

file=$(hotkey_file true "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
wait_for icon_docked || fail "no icon in the tray host at start"

for round in 1 2 3; do
  step "round $round: the tray host ends"
  host_pid=$(xdotool getwindowpid "$(tray_host)" 2>/dev/null)
  [ -n "$host_pid" ] || fail "the tray host's process is not known"
  kill "$host_pid"
  wait_for '[ -z "$(tray_host)" ]' || fail "the tray host did not end"
  zabro_running || fail "zabro ended with its tray host"
  expect_presses "one" ctrl+alt+a

  step "round $round: a new tray host starts"
  start_tray_host
  wait_for icon_docked 10 || fail "the icon did not come back into the new tray host"
done
open_tray_menu
xdotool key Escape
expect_presses "one" ctrl+alt+a
zabro_running || fail "zabro ended"
echo PASS
