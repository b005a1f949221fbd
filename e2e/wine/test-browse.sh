#!/usr/bin/env bash
# Browse for a program as a Windows user does: the dialog starts where the command line points
# (C:\windows for "C:\windows\regedit.exe"), so a bare name picks C:\windows\notepad.exe; the
# line it writes is one Windows runs (no POSIX quotes), and the hotkey then starts Notepad.
. "$(dirname "$0")/lib.sh"

start_zabro "$(hotkey_file empty)"
step "a new hotkey whose command is browsed for"
xdotool key alt+n
await_window "Hotkey definition" || fail "Alt+N opened no definition dialog"
definition=$window
focus_window "$definition"
xdotool type --delay 20 "Pad"
xdotool key Tab
sleep 0.3
xdotool key ctrl+alt+p
sleep 0.3
xdotool key Tab alt+n
await_window "Hotkey command" || fail "Alt+N opened no command dialog"
command=$window
focus_window "$command"
xdotool type --delay 20 "edit"
xdotool key Tab
xdotool type --delay 20 'C:\windows\regedit.exe'
xdotool key Tab space        # the browse button
await_window "Browse for file" || fail "the browse button opened no dialog"
focus_window "$window"
artefact "$window" wine-browse.png
xdotool key ctrl+a
xdotool type --delay 30 'notepad.exe'
xdotool key Return
wait_for '[ -z "$(window_named "Browse for file")" ]' || fail "the browse dialog stayed open (no notepad.exe where it started)"
focus_window "$command"
xdotool key alt+n Return     # back in the name, where Return is OK
wait_for '[ -z "$(window_named "Hotkey command")" ]' || fail "the command dialog stayed open"
focus_window "$definition"
xdotool key alt+m Return
wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "the definition dialog stayed open"
focus_main
xdotool key alt+s
wait_for '"$ZABRO_FILE_TOOL" dump "$work/empty.zbr" | grep -q Pad' || fail "Save wrote no hotkey Pad"
line=$("$ZABRO_FILE_TOOL" dump "$work/empty.zbr" | sed -n 's/.*"commandLine": "\([^"]*\)".*/\1/p')
[ "$line" = 'C:\\windows\\notepad.exe' ] || fail "browse wrote the command line [$line]"

step "the hotkey starts Notepad"
focus_main
xdotool key ctrl+alt+p
wait_for 'pad=$(x_search --onlyvisible --name "Notepad" | head -n 1); [ -n "$pad" ]' 20 ||
  fail "Ctrl+Alt+P started no Notepad"
pad_pid=$(xdotool getwindowpid "$pad" 2>/dev/null) && windows_pids+=("$pad_pid")
zabro_running || fail "zabro ended"
echo PASS
