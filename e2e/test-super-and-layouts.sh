#!/usr/bin/env bash
# Super+E is captured in the key edit and works as a hotkey; a lone Super press starts nothing.
# With two layout groups a hotkey works in both, on the key of its first group's keysym.
. "$(dirname "$0")/lib.sh"

# openbox holds Super+E itself: the rest of its default configuration without that binding.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed '/<keybind key="W-e">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
openbox --reconfigure || fail "openbox did not take the configuration"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x45)) one)" "$(hotkey Zet $((0xC000 | 0x5A)) zet)")
start_zabro "$file"
await_window Zabro || fail "no main window"
main=$window

step "Super+E captured in the key edit"
click_in "$main" 30 57            # the first line of the list: One
click_in "$main" 125 255          # Edit...
await_window "Hotkey definition" || fail "no definition dialog"
dialog=$window
click_in "$dialog" 113 47         # the key edit
xdotool key super
xdotool key super+e
artefact "$dialog" super-e.png
click_from_right "$dialog" 124 234        # OK
wait_for '[ -z "$(window_named "Hotkey definition")" ]' || fail "the dialog stayed open"

step "Super+E pressed; a lone Super press and the old combination start nothing"
press_until_it_works super+e one || fail "Super+E does not start the hotkey"
expect_presses "one zet" super ctrl+alt+e super+e ctrl+alt+z

step "two layout groups"
# Keys by keycode, as a user presses them: e and z of a US layout (evdev keycodes).
e=26 z=52
for layouts in us,ru us,de; do
  setxkbmap -layout "$layouts" || fail "setxkbmap $layouts failed"
  for group in 1 0 1 0; do
    "$ZABRO_E2E_TOOL" lock-group "$group" || fail "cannot lock group $group"
    : >"$ran"
    "$ZABRO_E2E_TOOL" tap 64 "$e"    # Super
    "$ZABRO_E2E_TOOL" tap 12 "$z"
    xdotool key ctrl+shift+F12
    wait_for sentinel_ran || fail "$layouts, group $group: the sentinel did not run"
    [ "$(words_but_sentinel)" = "one zet" ] || fail "$layouts, group $group: Super+E and Ctrl+Alt+Z started [$(ran_words)]"
  done
done
"$ZABRO_E2E_TOOL" lock-group 0
zabro_running || fail "zabro ended"
echo PASS
