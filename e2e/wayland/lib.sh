# Helpers of the Wayland end-to-end tests, sourced by each wayland/test-*.sh; they run under
# with-kwin.sh. The X11 tests' helpers, with key presses through KWin's fake input, zabro on
# Qt's Wayland platform, and KWin's D-Bus interface to find windows.
. "$(dirname "$0")/../lib.sh"
: "${ZABRO_FAKE_KEYS:?}" "${ZABRO_PORTAL_PROBE:?}"
export QT_QPA_PLATFORM=wayland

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

# Ends zabro and waits for it; its exit status must be 0.
wait_zabro_end() {
  wait_for '! zabro_running' 10 || fail "zabro still runs"
  wait "$zabro_pid"
  local status=$?
  zabro_pid=
  [ "$status" -eq 0 ] || fail "zabro ended with status $status"
}
