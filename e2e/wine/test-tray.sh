#!/usr/bin/env bash
# A combination another Windows program registered first stays with it: Zabro's hotkey does
# not get it, and its row in the list is marked. Minimized, Zabro's icon docks in the X tray host (Wine embeds the tray icons of
# its programs there), and the icon's menu starts a hotkey by its name, the refused one too.
. "$(dirname "$0")/lib.sh"

# Ctrl+Alt+T (MOD_CONTROL 2 | MOD_ALT 1, VK 0x54), held before Zabro starts.
start_windows "$work/holdkey.out" zabro-wine-holdkey.exe 3 0x54
wait_for 'grep -q ready "$work/holdkey.out"' 30 || fail "the other program could not register Ctrl+Alt+T: $(cat "$work/holdkey.out")"

file=$(hotkey_file keys "$(hotkey Free $((0xC000 | 0x46)) free)" "$(hotkey Taken $((0xC000 | 0x54)) taken)")
start_zabro "$file"

step "the free combination works, the taken one stays with the other program"
expect_press ctrl+alt+f free
expect_press ctrl+alt+t ""
grep -q pressed "$work/holdkey.out" || fail "the other program did not get its combination"

step "the refused hotkey's row carries the warning mark, the other none"
await_window Zabro || fail "no main window"
main=$window
artefact "$main" wine-main-window-marked.png
# The list's rows are 15 pixels high from y 51; the mark is a coloured icon at a row's start.
[ "$("$ZABRO_E2E_TOOL" colourful "$main" 4 51 30 14)" -eq 0 ] || fail "the row of Free is marked"
[ "$("$ZABRO_E2E_TOOL" colourful "$main" 4 66 30 14)" -gt 10 ] || fail "the row of Taken has no mark"

step "minimized, the icon docks in the tray host"
[ -z "$(tray_icon)" ] || fail "a tray icon while the window is shown"
xdotool windowminimize "$main"
wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon in the tray host after minimizing"
wait_for '[ -z "$(window_named Zabro)" ]' || fail "the main window stayed on screen"

step "the icon's menu starts a hotkey by its name"
open_tray_menu
sleep 0.5
artefact "$(popup_menu)" wine-tray-menu.png
: >"$ran"
menu=$(popup_menu)
# Its own items, then one per hotkey in list order: Free, Taken. Lines are 22 pixels high.
click_in "$menu" 40 $(( $(xwininfo -id "$menu" | awk '/Height:/ {print $2}') - 12 ))
wait_for '[ "$(ran_words)" = taken ]' || fail "the menu's Taken started [$(ran_words)]"
wait_for '[ -z "$(popup_menu)" ]' || fail "the menu stayed open"
zabro_running || fail "zabro ended"
echo PASS
