#!/usr/bin/env bash
# The program on GNOME (gnome/with-gnome.sh) or on sway (sway/with-sway.sh), as a user has
# it: presses of Ctrl+Alt, Shift+F5 and Super combinations start their commands; the user's own
# binding on a combination Zabro also has keeps working; Quit and SIGTERM free every
# combination and leave the user's bindings as they were; after SIGKILL a new start works at
# once; in the key edit a combination the list uses is captured (its hotkey does not start),
# Edit moves the binding and Delete removes it.
. "$(dirname "$0")/../lib.sh"
export QT_QPA_PLATFORM=wayland
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

if [ -n "${SWAYSOCK:-}" ]; then
  desktop=sway way="through sway's IPC" user_ran=$WITH_SWAY_USER_RAN
  # One wtype for the whole sequence, the modifiers held around each key, key symbols (wtype
  # uploads its own keymap; a program reads it a moment after it arrives, hence the pauses).
  press_keys() {
    local combo words key args=(-s 150) m
    for combo in "$@"; do
      IFS=+ read -ra words <<<"$combo"
      key=${words[-1]}
      unset 'words[-1]'
      for m in "${words[@]}"; do args+=(-M "${m/super/logo}"); done
      args+=(-k "$key")
      for m in "${words[@]}"; do args+=(-m "${m/super/logo}"); done
      args+=(-s 100)
    done
    wtype "${args[@]}" || fail "cannot press $*"
  }
  # A virtual keyboard that stays: when a wtype's own keyboard goes and none is left, sway
  # takes the keyboard focus from the window (and a capture would end with it).
  wtype -s 600000 &
  helper_pids+=($!)
  # sway answers an unbind of a combination nobody binds with an error.
  combination_free() { ! swaymsg "unbindsym $1" >/dev/null 2>&1; }
  user_bindings_kept() { true; }   # sway reads them from its configuration; Zabro writes none
  give_window_keyboard() { true; }  # sway gives a new window the keyboard
  # Zabro remembers its bindings in its runtime folder: none while they are suspended.
  suspended() { ! grep -q . "$XDG_RUNTIME_DIR"/zabro/sway-bindings-* 2>/dev/null; }
  window_count() { swaymsg -t get_tree | grep -c "\"name\": \"$1\""; }
else
  : "${ZABRO_REMOTE_KEYS:?}"
  desktop=gnome way="through GNOME's custom keyboard shortcuts" user_ran=$WITH_GNOME_USER_RAN
  # The headless shell starts in its overview, which has the keyboard: the window gets it
  # through the shell (the session's test-only extension allows the call).
  window_count() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval \
      "global.get_window_actors().filter(a => a.meta_window.get_title() === '$1').length" |
      sed "s/.*'\([0-9]*\)'.*/\1/"
  }
  give_window_keyboard() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval \
      "imports.ui.main.overview.hide(); global.get_window_actors().map(a => a.meta_window)
         .filter(w => w.get_title() === '$1').forEach(w => w.activate(global.get_current_time())); true" \
      >/dev/null || return 1
    wait_for "gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval \
      'global.display.focus_window && global.display.focus_window.get_title()' | grep -q \"'\\\"$1\\\"'\"" 1
  }
  # One remote desktop session for the whole test, fed line by line.
  coproc KEYS { "$ZABRO_REMOTE_KEYS" --lines 2>&1; }
  helper_pids+=("$KEYS_PID")
  press_keys() {
    local reply
    echo "$*" >&"${KEYS[1]}"
    read -r -t 10 reply <&"${KEYS[0]}" && [ "$reply" = done ] || fail "cannot press $*: $reply"
  }
  press_keys Shift_L   # the first key of a session is dropped
  custom_list() { gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings; }
  user_list=$(custom_list)
  combination_free() { [ "$(custom_list)" = "$user_list" ]; }
  user_bindings_kept() { [ "$(custom_list)" = "$user_list" ]; }
  suspended() { [ "$(custom_list)" = "$user_list" ]; }
fi

# One press at a time: each started command writes its word before the next press.
expect_presses() { expect_presses_one_at_a_time 0.5 "$@"; }

# Presses that start_zabro tried before the hotkeys were bound may still be on their way (on
# GNOME each is a process of its own): the start is done once they have come in.
start_zabro_settled() {
  start_zabro "$1"
  local size=-1
  while [ "$(wc -c <"$ran")" != "$size" ]; do
    size=$(wc -c <"$ran")
    sleep 0.5
  done
}

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Five $((0x2000 | 0x74)) five)" \
  "$(hotkey Super $((0x1000 | 0x45)) super)" "$(hotkey Mine $((0xC000 | 0x55)) mine)")

step "$desktop: the hotkeys work, the way is named"
start_zabro_settled "$file"
grep -qx "Zabro: system-wide hotkeys $way." "$work/zabro.log" || fail "zabro did not say its way: $(cat "$work/zabro.log")"
expect_presses "one five super" ctrl+alt+a shift+F5 super+e

step "the user's own Ctrl+Alt+U keeps working; Zabro's Mine does not take it"
rm -f "$user_ran"
expect_presses "" ctrl+alt+u
wait_for 'grep -qx user "$user_ran" 2>/dev/null' || fail "the user's binding did not run"

step "Quit frees every combination"
give_window_keyboard Zabro || fail "the main window did not get the keyboard"
press_keys alt+c shift+Tab Return   # the list, then Quit, the window's last control
wait_zabro_end
for combo in Ctrl+Mod1+a Shift+F5; do combination_free "$combo" || fail "$combo still bound after Quit"; done
user_bindings_kept || fail "the user's bindings changed"

step "SIGTERM frees every combination"
start_zabro_settled "$file"
kill -TERM "$zabro_pid"
wait_zabro_end
combination_free Ctrl+Mod1+a || fail "Ctrl+Alt+A still bound after SIGTERM"
user_bindings_kept || fail "the user's bindings changed"

step "after SIGKILL a new start works at once"
start_zabro_settled "$file"
kill -KILL "$zabro_pid"; wait "$zabro_pid" 2>/dev/null; zabro_pid=
start_zabro_settled "$file"
expect_presses "one" ctrl+alt+a

step "Edit One: the key edit captures Five's Shift+F5 without starting it"
give_window_keyboard Zabro || fail "the main window did not get the keyboard"
press_keys alt+c o alt+e   # One, by the first letter of its name
wait_for '[ "$(window_count "Hotkey definition")" = 1 ]' || fail "no definition dialog"
give_window_keyboard "Hotkey definition" || fail "the dialog did not get the keyboard"
sleep 0.5   # the dialog's first focus (the name) is set once it is shown
press_keys Tab
# The list's registrations let go while the edit captures; the desktop needs a moment more.
wait_for suspended || fail "the registrations were not suspended: $(cat "$XDG_RUNTIME_DIR"/zabro/sway-bindings-* 2>&1; custom_list 2>/dev/null)"
sleep 0.5
: >"$ran"
press_keys shift+F5
sleep 0.5
[ ! -s "$ran" ] || fail "Shift+F5 started [$(ran_words)] while the key edit had the focus"
press_keys Return
wait_for '[ "$(window_count "Hotkey definition")" = 0 ]' || fail "the dialog did not close"
give_window_keyboard Zabro || fail "the main window did not get the keyboard"
press_keys ctrl+s
one_shortcut() { "$ZABRO_FILE_TOOL" dump "$file" | grep -A1 '"name": "One"' | grep -o '"shortcut": [0-9]*'; }
wait_for '[ "$(one_shortcut)" = "\"shortcut\": $((0x2074))" ]' || fail "the key edit did not take Shift+F5: $(one_shortcut)"

step "Edit One again: Ctrl+Alt+B moves its binding"
press_keys alt+c o alt+e
wait_for '[ "$(window_count "Hotkey definition")" = 1 ]' || fail "no definition dialog"
give_window_keyboard "Hotkey definition" || fail "the dialog did not get the keyboard"
sleep 0.5
press_keys Tab
wait_for suspended || fail "the registrations were not suspended"
press_keys ctrl+alt+b
sleep 0.5
press_keys Return
wait_for '[ "$(window_count "Hotkey definition")" = 0 ]' || fail "the dialog did not close"
give_window_keyboard Zabro || fail "the main window did not get the keyboard"
sleep 1   # the desktop applies the moved binding
expect_presses "one" ctrl+alt+a ctrl+alt+b

step "Delete One: its combination does nothing"
press_keys alt+c Delete
wait_for '[ "$(window_count "Erase Data")" = 1 ]' || fail "no question"
give_window_keyboard "Erase Data" || fail "the question did not get the keyboard"
press_keys alt+y   # Yes to the question
wait_for '[ "$(window_count "Erase Data")" = 0 ]' || fail "the question stayed open"
sleep 1   # the desktop lets the binding go
expect_presses "five" ctrl+alt+b shift+F5
zabro_running || fail "zabro ended"
kill -TERM "$zabro_pid"
wait_zabro_end
user_bindings_kept || fail "the user's bindings changed"
echo PASS
