#!/usr/bin/env bash
# The tray menu's hotkey rows are items like the menu's own: arrow keys typed quickly go through
# the items into the first row and on, Enter starts the highlighted row; the pointer moved from
# Close onto a row highlights that row alone, and Enter starts it. A freed combination works at
# once: deleting the hotkey that holds it hands it to the one that waits for it.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey First $((0xC000 | 0x41)) first)" "$(hotkey Second $((0xC000 | 0x42)) second)" \
  "$(hotkey Waiting $((0xC000 | 0x41)) waiting)")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window

step "deleting the holder hands its combination to the hotkey waiting for it"
expect_presses "first" ctrl+alt+a
click_in "$main" 30 57            # the first line of the list: First (Strg+Alt+A)
xdotool key alt+d
wait_for '[ -n "$(window_named "Erase Data")" ]' || fail "no delete question"
xdotool key alt+y
wait_for '[ -z "$(window_named "Erase Data")" ]' || fail "the question stayed"
expect_presses "waiting" ctrl+alt+a

xdotool windowminimize "$main"
wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon after minimizing"

step "arrow keys 12 ms apart: Hide, Restore, Close, then the rows Second and Waiting"
: >"$ran"
open_tray_menu
xdotool key --delay 12 Down Down Down Down
sleep 0.2
menu=$(popup_menu)
height=$(xwininfo -id "$menu" | awk '/Height:/ {print $2}')
artefact "$menu" tray-menu-keys.png
# The fourth Down highlights the first row (Second), and nothing else: Close is dark again.
first_row=$("$ZABRO_E2E_TOOL" colourful "$menu" 4 $((height - 22 * 3)) 100 20)
close=$("$ZABRO_E2E_TOOL" colourful "$menu" 4 $((2 * 22 + 4)) 100 16)
[ "$first_row" -gt 100 ] || fail "the fourth Down left the first row unhighlighted ($first_row)"
[ "$close" -lt 20 ] || fail "Close stayed highlighted with the first row ($close)"
xdotool key --delay 12 Down Return
wait_for '[ "$(ran_words)" = waiting ]' || fail "Enter after five Down started [$(ran_words)]"

step "the pointer moved from Close onto a row: that row alone, and Enter starts it"
: >"$ran"
open_tray_menu
xdotool key --delay 12 Down Down Down     # Close
menu=$(popup_menu)
height=$(xwininfo -id "$menu" | awk '/Height:/ {print $2}')
# The rows: Second, Waiting, Sentinel, 22 pixels each at the bottom of the menu.
xdotool mousemove --window "$menu" 40 $((height - 11 - 22 * 2))
sleep 0.2
xdotool key Return
wait_for '[ "$(ran_words)" = second ]' || fail "Enter with the pointer on Second started [$(ran_words)]"
zabro_running || fail "zabro ended"
echo PASS
