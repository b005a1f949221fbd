#!/usr/bin/env bash
# Files in folders whose names the ANSI code page cannot hold: a file named on the command
# line in "数据" loads and saves there; Save as starts in the current file's folder, so a name
# relative to it writes "Jürgen é/Büro é.zbr"; Open starts in that folder then, where a bare
# name finds the file that then loads and saves. The names are checked on the Linux side.
. "$(dirname "$0")/lib.sh"

mkdir -p "$work/数据" "$work/Jürgen é"
mv "$(hotkey_file keys "$(hotkey One $((0xC000 | 0x4F)) one)")" "$work/数据/keys.zbr"
mv "$(hotkey_file other "$(hotkey Two $((0xC000 | 0x57)) two)")" "$work/Jürgen é/other.zbr"
inode() { stat -c %i "$1" 2>/dev/null; }
# The Swiss German layout has ü and é on keys of their own (ü, Shift+ö): xdotool would lend a
# character the layout lacks a spare key, whose new meaning Wine does not always see.
setxkbmap -layout ch
trap 'setxkbmap -layout us; wine_cleanup' EXIT

# Runs a file dialog of the main window (its access key), types the name and confirms it.
file_dialog() {
  local key=$1 title=$2 name=$3
  focus_main
  xdotool key "$key"
  await_window "$title" || fail "$key opened no dialog \"$title\""
  focus_window "$window"
  artefact "$window" "wine-$(echo "$title" | tr 'A-Z ' 'a-z-').png"
  xdotool key ctrl+a
  xdotool type --delay 30 "$name"
  sleep 0.3
  xdotool key Return
  wait_for '[ -z "$(window_named "$title")" ]' || fail "the dialog \"$title\" stayed open"
}

step "a file named on the command line in 数据 loads and saves there"
start_zabro "$work/数据/keys.zbr"
press_until ctrl+alt+o one || fail "the hotkey of the file in 数据 does not work"
before=$(inode "$work/数据/keys.zbr")
focus_main
xdotool key alt+s
wait_for '[ "$(inode "$work/数据/keys.zbr")" != "$before" ]' || fail "Save did not write the file in 数据"
[ "$(ls "$work/数据")" = keys.zbr ] || fail "Save left other files in 数据: $(ls "$work/数据")"

step "Save as starts in the current file's folder: ../Jürgen é/Büro é"
file_dialog alt+a "Save As" '../Jürgen é/Büro é'
saved="$work/Jürgen é/Büro é.zbr"
wait_for '[ -f "$saved" ]' || fail "Save as did not write Jürgen é/Büro é.zbr: $(ls "$work"/*/ | tr '\n' ' ')"
cmp -s "$saved" "$work/数据/keys.zbr" || fail "Save as wrote other bytes"

step "Open starts in the current file's folder too: other.zbr there loads and saves"
file_dialog alt+o "Open" 'other.zbr'
press_until ctrl+alt+w two || fail "the opened file's hotkey does not work"
expect_press ctrl+alt+o ""
before=$(inode "$work/Jürgen é/other.zbr")
focus_main
xdotool key alt+s
wait_for '[ "$(inode "$work/Jürgen é/other.zbr")" != "$before" ]' || fail "Save after Open did not write the file in Jürgen é"
[ "$(ls "$work/Jürgen é" | tr '\n' '|')" = "Büro é.zbr|other.zbr|" ] || fail "Jürgen é holds: $(ls "$work/Jürgen é")"
zabro_running || fail "zabro ended"
echo PASS
