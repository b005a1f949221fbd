# Helpers of the end-to-end tests, sourced by each test-*.sh. The tests run under
# with-xvfb.sh (DISPLAY is a private server with openbox and trayer); CTest gives the paths of
# the built programs in ZABRO, ZABRO_FILE_TOOL and ZABRO_E2E_TOOL.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/common.sh"
: "${ZABRO:?}" "${ZABRO_FILE_TOOL:?}" "${ZABRO_E2E_TOOL:?}"
export QT_QPA_PLATFORM=xcb
work=$(mktemp -d "${TMPDIR:-/tmp}/zabro-e2e.XXXXXX")
# Recovery files stay in the test's own state folder.
export XDG_STATE_HOME="$work/state"
ran="$work/ran"
zabro_pid=
helper_pids=()

e2e_cleanup() {
  local pid
  if [ -n "$zabro_pid" ]; then kill "$zabro_pid" 2>/dev/null && wait "$zabro_pid" 2>/dev/null; fi
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/zabro.log" ]; then echo "--- zabro's output:" >&2; cat "$work/zabro.log" >&2; fi
  exit 1
}

# The command line of a hotkey command that appends WORD to the file of started commands.
marks() { printf "sh -c 'echo %s >> %s'" "$1" "$ran"; }

# A hotkey as JSON: name, shortcut word, word the command writes.
hotkey() { printf '{"name": "%s", "shortcut": %d, "commands": [{"name": "c", "commandLine": "%s"}]}' \
  "$1" "$2" "$(marks "$3")"; }

# Writes a hotkey file of the given hotkeys (JSON objects) and prints its name.
# Every file has the sentinel hotkey Ctrl+Shift+F12, which writes "sentinel".
hotkey_file() {
  local minimize=$1 list
  shift
  list=$(IFS=,; echo "$*")
  printf '{"minimizeAtStartup": %s, "hotkeys": [%s, %s]}' "$minimize" "$list" \
    "$(hotkey Sentinel $((0x4000 | 0x2000 | 0x7B)) sentinel)" >"$work/keys.json"
  "$ZABRO_FILE_TOOL" build "$work/keys.json" "$work/keys.zbr" || fail "cannot build the hotkey file"
  echo "$work/keys.zbr"
}

# Presses key combinations (xdotool's syntax: ctrl+alt+a); the Wayland tests press through
# KWin's fake input instead.
press_keys() { xdotool key "$@"; }

# Presses the combination until its hotkey writes the word (60 s at most: a loaded two-core
# machine running the sanitizer build can take long to start the program). Probing with a
# grab of our own instead could take the combination just when zabro grabs it.
press_until_it_works() {
  local attempt want=$2
  for attempt in $(seq 1 180); do
    : >"$ran"
    press_keys "$1"
    wait_for 'grep -qx "$want" "$ran" 2>/dev/null' 0.33 && return 0
  done
  return 1
}

# Starts zabro on a hotkey file and waits until its hotkeys work.
start_zabro() {
  "$ZABRO" "$1" >"$work/zabro.log" 2>&1 &
  zabro_pid=$!
  press_until_it_works ctrl+shift+F12 sentinel || fail "zabro did not register its hotkeys"
}

zabro_running() { kill -0 "$zabro_pid" 2>/dev/null; }

# Waits (10 s at most) until zabro has ended; its exit status must be 0.
wait_zabro_end() {
  wait_for '! zabro_running' 10 || fail "zabro still runs"
  wait "$zabro_pid"
  local status=$?
  zabro_pid=
  [ "$status" -eq 0 ] || fail "zabro ended with status $status"
}

# The words the started commands wrote, one line.
ran_words() { if [ -f "$ran" ]; then tr '\n' ' ' <"$ran" | sed 's/ $//'; fi; }
# The same without the sentinel's word.
words_but_sentinel() { if [ -f "$ran" ]; then grep -vx sentinel "$ran" | tr '\n' ' ' | sed 's/ $//'; fi; }

# The sentinel's word is in the file and no started command of this test still runs: the
# commands run side by side, so the sentinel's may write before an earlier press's command
# (which has started by then) has written. ([>] keeps grep's own command line from matching.)
sentinel_ran() {
  grep -qx sentinel "$ran" 2>/dev/null && ! grep -qs -- "[>]> $ran" /proc/[0-9]*/cmdline
}

# Presses the keys (xdotool key syntax), then the sentinel, and checks that exactly the
# expected words were written before the sentinel's: the commands start in press order.
expect_presses() {
  local expected=$1
  shift
  : >"$ran"
  local combo
  for combo in "$@"; do press_keys "$combo"; done
  expect_words_before_sentinel "$expected" "$@"
}

# Presses the sentinel and checks that exactly the expected words were written before its.
#   expect_words_before_sentinel EXPECTED COMBO...   (the combinations pressed, for the message)
expect_words_before_sentinel() {
  local expected=$1 got
  shift
  press_keys ctrl+shift+F12
  wait_for sentinel_ran || fail "the sentinel hotkey did not run: [$(ran_words)]"
  got=$(words_but_sentinel)
  [ "$got" = "$expected" ] || fail "pressing $* started [$got], expected [$expected]"
}

# As expect_presses, but one press at a time, for desktops whose fake input delivers a burst of
# presses at once (the commands they start would race to write their words): after each press
# its word is waited for, at most WAIT seconds (a press that starts nothing costs that wait).
#   expect_presses_one_at_a_time WAIT EXPECTED COMBO...
expect_presses_one_at_a_time() {
  local wait=$1 expected=$2 combo lines
  shift 2
  : >"$ran"
  for combo in "$@"; do
    lines=$(wc -l <"$ran")
    press_keys "$combo"
    wait_for '[ "$(wc -l <"$ran")" -gt "$lines" ]' "$wait" || true
  done
  expect_words_before_sentinel "$expected" "$@"
}

# The X window of zabro's tray icon (empty while there is none).
tray_icon() {
  local id
  for id in $(x_search --classname zabro); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' &&
      [ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" -le 64 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# The open popup menu of zabro (empty while none is open).
popup_menu() {
  local id
  for id in $(x_search --onlyvisible --classname zabro); do
    # Taller than a tooltip, which is an override-redirect window of zabro's too.
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
      [ "$(xwininfo -id "$id" | awk '/Height:/ {print $2}')" -gt 60 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Opens the tray menu with a right click on the icon (again if the first click came before
# the icon could take it) and waits until the menu is up.
open_tray_menu() {
  local attempt i
  for attempt in 1 2 3; do
    wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon"
    click_in "$(tray_icon)" 10 10 3
    for i in $(seq 1 60); do
      if [ -n "$(popup_menu)" ]; then
        sleep 0.2   # the menu takes the keyboard once it is mapped
        return 0
      fi
      sleep 0.025
    done
  done
  fail "the tray menu did not open"
}

# Clicks a line of the open tray menu: "top N" is the menu's own N-th item (0: Hide,
# 1: Restore, 2: Close), "bottom N" the N-th hotkey from the end (0: the last). The pointer
# reaches the menu whether or not it has the keyboard yet. Lines are 22 pixels high.
click_menu_item() {
  local menu height y
  menu=$(popup_menu) || fail "no tray menu open"
  height=$(xwininfo -id "$menu" | awk '/Height:/ {print $2}')
  if [ "$1" = top ]; then y=$((10 + 22 * $2)); else y=$((height - 11 - 22 * $2)); fi
  xdotool mousemove --window "$menu" 40 "$y"
  sleep 0.1
  xdotool click 1
}

# The visible main window (empty while hidden).
main_window() { window_named Zabro; }

click_in() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; }
# The windows lay out their buttons from the right edge, and the main window its last row from
# the bottom; both move with the font and the window's size.
click_from_right() {
  local width
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  click_in "$1" $((width - $2)) "$3" "${4:-1}"
}
click_from_corner() {
  local width height
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  click_in "$1" $((width - $2)) $((height - $3)) "${4:-1}"
}

artefact() {
  [ -n "${ZABRO_E2E_ARTEFACTS:-}" ] || return 0
  mkdir -p "$ZABRO_E2E_ARTEFACTS"
  "$ZABRO_E2E_TOOL" shot "$1" "$ZABRO_E2E_ARTEFACTS/$2" || echo "warning: no screenshot $2" >&2
}
