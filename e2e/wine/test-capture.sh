#!/usr/bin/env bash
# Capture of a combination the list uses: while the key edit has the focus Zabro's own hotkeys
# are let go, so Ctrl+Alt+O reaches the edit ("used by One") instead of starting One; they
# work again once the dialog has closed.
. "$(dirname "$0")/lib.sh"

start_zabro "$(hotkey_file keys "$(hotkey One $((0xC000 | 0x4F)) one)" "$(hotkey Two $((0xC000 | 0x57)) two)")"
expect_press ctrl+alt+o one

step "Edit of Two: the key edit takes Ctrl+Alt+O, and One does not start"
focus_main
xdotool key alt+c End alt+e   # the list's last line (Two), Edit
await_window "Hotkey definition" || fail "Alt+E opened no definition dialog"
dialog=$window
focus_window "$dialog"
: >"$ran"
xdotool key Tab               # the key edit
sleep 0.5
xdotool key ctrl+alt+o
sleep 1
artefact "$dialog" wine-capture.png
[ -z "$(ran_words)" ] || fail "Ctrl+Alt+O in the key edit started [$(ran_words)]"

step "Cancel: the list's hotkeys work again"
focus_window "$dialog"
xdotool key Escape
wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "Escape did not close the dialog"
expect_press ctrl+alt+o one
expect_press ctrl+alt+w two
echo PASS
