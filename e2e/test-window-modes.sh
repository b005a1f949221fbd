#!/usr/bin/env bash
# Window modes with real programs that set no _NET_WM_PID: xcalc and xeyes maximised and
# minimised, a shell line that forks xcalc and exits, and xterm minimised without ever taking
# the focus (watched through the focus events of the window that has it).
. "$(dirname "$0")/lib.sh"

# A hotkey (name, shortcut word) that starts the command line in the window mode.
program() { printf '{"name": "%s", "shortcut": %d, "commands": [{"name": "c", "commandLine": "%s", "execMode": %d}]}' \
  "$1" "$2" "$3" "$4"; }
ctrl_alt=$((0xC000))
file=$(hotkey_file false "$(program CalcMax $((ctrl_alt | 0x31)) xcalc 1)" "$(program CalcMin $((ctrl_alt | 0x32)) xcalc 2)" \
  "$(program EyesMax $((ctrl_alt | 0x33)) xeyes 1)" "$(program EyesMin $((ctrl_alt | 0x34)) xeyes 2)" \
  "$(program Forked $((ctrl_alt | 0x35)) "sh -c 'xcalc -geometry 200x250 & exit'" 2)" \
  "$(program Term $((ctrl_alt | 0x36)) xterm 4)")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window

window_of() { x_search --classname "$1" | head -n 1; }
maximized() { local s; s=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null); [[ $s == *MAXIMIZED_VERT* && $s == *MAXIMIZED_HORZ* ]]; }
iconic() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
# Starts the hotkey's program and prints its window once the window manager has it.
start() {
  local w= class=$2
  xdotool key "$1"
  wait_for 'w=$(window_of "$class") && [ -n "$w" ] && xprop -id "$w" WM_STATE | grep -q "window state"' 10 ||
    fail "$class did not map a window"
  echo "$w"
}

# key, program's class, what its window must be, what the step shows
while read -r key class state what; do
  step "$what"
  w=$(start "ctrl+alt+$key" "$class")
  wait_for '$state "$w"' || fail "$what: the window is not so (_NET_WM_STATE: $(xprop -id "$w" _NET_WM_STATE))"
  xdotool windowkill "$w"
  wait_for '[ -z "$(window_of "$class")" ]' || fail "$what: the window stayed"
done <<'CASES'
1 xcalc maximized xcalc maximised
2 xcalc iconic xcalc minimised
3 xeyes maximized xeyes maximised
4 xeyes iconic xeyes minimised
5 xcalc iconic a shell line that forks xcalc and exits: minimised
CASES

step "xterm minimised without taking the focus"
xdotool windowactivate --sync "$main" 2>/dev/null || click_in "$main" 200 10
wait_for '[ "$(xdotool getwindowfocus)" = "$main" ]' || fail "the main window did not take the focus"
"$ZABRO_E2E_TOOL" focus-watch "$main" >"$work/focus" &
helper_pids+=($!)
wait_for 'grep -q ready "$work/focus"' || fail "the focus watch did not start"
w=$(start ctrl+alt+6 xterm)
wait_for 'iconic "$w"' || fail "xterm is not minimised"
sleep 0.5   # a focus change after the window manager took the window would show by now
! grep -q lost "$work/focus" || fail "the main window lost the focus to the started xterm"
[ "$(xdotool getwindowfocus)" = "$main" ] || fail "the focus moved"
xdotool windowkill "$w"
zabro_running || fail "zabro ended"
echo PASS
