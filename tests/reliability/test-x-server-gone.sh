#!/usr/bin/env bash
# The X server goes away under the running program, ended politely and killed: the program
# ends by itself, with a message about the lost display on standard error, not by a signal
# (no core dump) and without a sanitizer report. Starts its own X server on a free display.
. "${ZABRO_E2E_LIB:?}"

# -noreset: without it the server resets whenever its last client leaves, and a client that
# connects just then is refused; each xdotool press of start_zabro is such a client while the
# program is still starting, which then could not open its display.
start_server() {
  : >"$work/display"
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 800x600x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  server_pid=$!
  helper_pids+=("$server_pid")
  wait_for '[ -s "$work/display" ] || ! kill -0 "$server_pid" 2>/dev/null' 10
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

cd "$work" || exit 1
ulimit -c 0
for signal in TERM KILL; do
  step "the X server ends with SIG$signal"
  start_server
  file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
  start_zabro "$file"
  kill -"$signal" "$server_pid"
  wait_for '! zabro_running' 20 || fail "zabro still runs 20 s after its X server ended"
  wait "$zabro_pid"
  status=$?
  zabro_pid=
  [ "$status" -ne 0 ] || fail "zabro reported success after losing its display"
  [ "$status" -lt 128 ] || fail "zabro was ended by signal $((status - 128))"
  grep -qi 'X11 connection\|X server\|display' "$work/zabro.log" || fail "no message about the lost display"
  ! grep -q 'Sanitizer' "$work/zabro.log" || fail "a sanitizer report at the end"
  wait "$server_pid" 2>/dev/null || true
done
echo PASS
