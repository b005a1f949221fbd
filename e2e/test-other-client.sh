#!/usr/bin/env bash
# A combination another X client grabbed first stays with it; the hotkey is still launched
# from the tray menu; hotkeys work while that menu is open.
. "$(dirname "$0")/lib.sh"

# Control (4) + Mod1/Alt (8) + b, held by another program before zabro starts.
"$ZABRO_E2E_TOOL" grab 12 b >"$work/grab.out" &
helper_pids+=($!)
wait_for 'grep -q ready "$work/grab.out"' || fail "the other client could not grab Ctrl+Alt+B"

file=$(hotkey_file false "$(hotkey Taken $((0xC000 | 0x42)) taken)" "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"

step "the other client keeps its combination"
expect_presses "one" ctrl+alt+b ctrl+alt+a

step "the tray menu still launches the hotkey"
await_window Zabro || fail "no main window"
xdotool windowminimize "$window"
wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon after minimizing"
: >"$ran"
open_tray_menu
artefact "$(popup_menu)" tray-menu.png

step "hotkeys work while the tray menu is open (the menu holds the keyboard)"
# Without Alt: Qt closes a menu when Alt goes down, and then the grab takes the press anyway.
expect_presses ""   # only the sentinel, Ctrl+Shift+F12
[ -n "$(popup_menu)" ] || fail "the menu closed on a hotkey"
: >"$ran"
# The menu: its own items, then the hotkeys in list order: Taken, One, Sentinel.
click_menu_item bottom 2
wait_for '[ "$(ran_words)" = taken ]' || fail "the tray menu item started [$(ran_words)]"
zabro_running || fail "zabro ended"
echo PASS
