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
  desktop=sway way="through sway's IPC" user_ran=$WITH_SWAY_USER_RAN window_keys=1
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
  # sway answers an unbind of a combination nobody binds with an error.
  combination_free() { ! swaymsg "unbindsym $1" >/dev/null 2>&1; }
  user_bindings_kept() { true; }   # sway reads them from its configuration; Zabro writes none
else
  : "${ZABRO_REMOTE_KEYS:?}"
  desktop=gnome way="through GNOME's custom keyboard shortcuts" user_ran=$WITH_GNOME_USER_RAN
  # The headless gnome-shell gives Zabro's window no keyboard focus for the remote desktop's
  # keys: the steps that type into the window run on sway only.
  window_keys=0
  press_keys() { "$ZABRO_REMOTE_KEYS" "$@" || fail "cannot press $*"; }
  custom_list() { gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings; }
  user_list=$(custom_list)
  combination_free() { [ "$(custom_list)" = "$user_list" ]; }
  user_bindings_kept() { [ "$(custom_list)" = "$user_list" ]; }
fi

# One press at a time: each started command writes its word before the next press.
expect_presses() {
  local expected=$1 combo lines
  shift
  : >"$ran"
  for combo in "$@"; do
    lines=$(wc -l <"$ran")
    press_keys "$combo"
    wait_for '[ "$(wc -l <"$ran")" -gt "$lines" ]' 0.5 || true
  done
  press_keys ctrl+shift+F12
  wait_for '[ "$(tail -n 1 "$ran" 2>/dev/null)" = sentinel ]' || fail "the sentinel hotkey did not run: [$(ran_words)]"
  local got
  got=$(ran_words | sed 's/ *sentinel$//')
  [ "$got" = "$expected" ] || fail "pressing $* started [$got], expected [$expected]"
}

wait_zabro_end() {
  wait_for '! zabro_running' 10 || fail "zabro still runs"
  wait "$zabro_pid"
  local status=$?
  zabro_pid=
  [ "$status" -eq 0 ] || fail "zabro ended with status $status"
}

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)" "$(hotkey Five $((0x2000 | 0x74)) five)" \
  "$(hotkey Super $((0x1000 | 0x45)) super)" "$(hotkey Mine $((0xC000 | 0x55)) mine)")

step "$desktop: the hotkeys work, the way is named"
start_zabro "$file"
grep -qx "Zabro: system-wide hotkeys $way." "$work/zabro.log" || fail "zabro did not say its way: $(cat "$work/zabro.log")"
expect_presses "one five super" ctrl+alt+a shift+F5 super+e

step "the user's own Ctrl+Alt+U keeps working; Zabro's Mine does not take it"
rm -f "$user_ran"
expect_presses "" ctrl+alt+u
wait_for 'grep -qx user "$user_ran" 2>/dev/null' || fail "the user's binding did not run"

if [ "$window_keys" = 1 ]; then
  step "Quit frees every combination"
  press_keys alt+c shift+Tab Return   # the list, then Quit, the window's last control
  wait_zabro_end
  for combo in Ctrl+Mod1+a Shift+F5; do combination_free "$combo" || fail "$combo still bound after Quit"; done
  user_bindings_kept || fail "the user's bindings changed"
else
  kill -TERM "$zabro_pid"
  wait_zabro_end
fi

step "SIGTERM frees every combination"
start_zabro "$file"
kill -TERM "$zabro_pid"
wait_zabro_end
combination_free Ctrl+Mod1+a || fail "Ctrl+Alt+A still bound after SIGTERM"
user_bindings_kept || fail "the user's bindings changed"

step "after SIGKILL a new start works at once"
start_zabro "$file"
kill -KILL "$zabro_pid"; wait "$zabro_pid" 2>/dev/null; zabro_pid=
start_zabro "$file"
expect_presses "one" ctrl+alt+a

if [ "$window_keys" != 1 ]; then
  kill -TERM "$zabro_pid"
  wait_zabro_end
  user_bindings_kept || fail "the user's bindings changed"
  echo PASS
  exit 0
fi

step "Edit One: the key edit captures Five's Shift+F5 without starting it, then takes Ctrl+Alt+B"
press_keys alt+c Down alt+e
sleep 1
press_keys Tab
sleep 1   # the list's registrations let go while the edit captures
: >"$ran"
press_keys shift+F5
sleep 0.5
[ ! -s "$ran" ] || fail "Shift+F5 started [$(ran_words)] while the key edit had the focus"
press_keys ctrl+alt+b Return
sleep 1
expect_presses "one" ctrl+alt+a ctrl+alt+b

step "Delete One: its combination does nothing"
press_keys alt+c Delete
sleep 0.5
press_keys Return   # Yes to the question
sleep 0.5
expect_presses "five" ctrl+alt+b shift+F5
zabro_running || fail "zabro ended"
kill -TERM "$zabro_pid"
wait_zabro_end
user_bindings_kept || fail "the user's bindings changed"
echo PASS
