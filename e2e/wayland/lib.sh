# Helpers of the Wayland end-to-end tests, sourced by each wayland/test-*.sh; they run under
# with-kwin.sh. The X11 tests' helpers, with key presses through KWin's fake input, zabro on
# Qt's Wayland platform, and KWin's D-Bus interface to find windows.
. "$(dirname "$0")/../lib.sh"
: "${ZABRO_FAKE_KEYS:?}" "${ZABRO_PORTAL_PROBE:?}"
export QT_QPA_PLATFORM=wayland
# Under the sanitizers: whole stacks, so that a leak of a graphics driver that Qt's Wayland
# platform loads and unloads again is still seen as Qt's (e2e/lsan.supp).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

press_keys() { "$ZABRO_FAKE_KEYS" "$@" || fail "cannot press $*"; }

# KWin's id of the window with this caption (empty when there is none).
window_id() {
  gdbus call --session --dest org.kde.KWin --object-path /WindowsRunner --method org.kde.krunner1.Match "$1" |
    grep -o "'0_{[^']*}', '$1'" | head -n 1 | sed "s/^'0_\([^']*\)'.*/\1/"
}

# Gives the window the keyboard, as a click on it would (fake input has no working pointer
# on a virtual output).
activate_window() {
  gdbus call --session --dest org.kde.KWin --object-path /WindowsRunner --method org.kde.krunner1.Run "0_$1" "" \
    >/dev/null || fail "cannot activate window $1"
}

# Starts the other program: binds the combinations in a portal session of its own and
# reports their presses in $work/probe.out.
start_probe() {
  "$ZABRO_PORTAL_PROBE" "$@" >"$work/probe.out" 2>&1 &
  probe_pid=$!
  helper_pids+=("$probe_pid")
  wait_for 'grep -q ready "$work/probe.out"' 10 || fail "the other program did not start: $(cat "$work/probe.out")"
}

stop_probe() {
  kill "$probe_pid" && wait "$probe_pid"
}

# A notification-area host on D-Bus, as KDE Plasma's panel is one; started before zabro.
start_tray_watcher() {
  : "${ZABRO_TRAY_WATCHER:?}"
  "$ZABRO_TRAY_WATCHER" >"$work/tray.out" 2>&1 &
  tray_pid=$!
  helper_pids+=("$tray_pid")
  wait_for 'grep -q ready "$work/tray.out"' 10 || fail "no tray host: $(cat "$work/tray.out")"
}

stop_tray_watcher() { kill "$tray_pid" && wait "$tray_pid"; }

# "SERVICE PATH" of zabro's tray icon (empty until it registers).
tray_item() { grep '^item ' "$work/tray.out" 2>/dev/null | tail -n 1 | cut -d' ' -f2-; }

# A click on the icon, as the host reports it.
click_tray_item() {
  local item
  item=$(tray_item)
  [ -n "$item" ] || fail "no tray icon"
  gdbus call --session --dest "${item% *}" --object-path "${item#* }" --method org.kde.StatusNotifierItem.Activate \
    10 10 >/dev/null || fail "the tray icon took no click"
}

# Chooses the N-th line of the tray menu by the keyboard (1: Hide, 2: Restore, 3: Close, then
# the hotkeys) until the condition holds. KWin lists no menus, so the menu's opening, after
# the double-click interval, is waited for by time; a try that found no menu is closed by
# Escape and made again.
choose_tray_item() {
  local line=$1 condition=$2 attempt i keys=()
  for ((i = 0; i < line; i++)); do keys+=(down); done
  for attempt in 1 2 3 4 5; do
    click_tray_item
    sleep 0.8
    press_keys "${keys[@]}" return
    wait_for "$condition" 2 && return 0
    press_keys escape
  done
  return 1
}

# One press at a time: KWin's fake input delivers a burst of presses at once.
expect_presses() { expect_presses_one_at_a_time 0.3 "$@"; }
