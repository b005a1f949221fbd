# Helpers of the end-to-end tests of the Windows program under Wine, sourced by each
# e2e/wine/test-*.sh. run.sh gives them a private X server with openbox and trayer, a fresh
# Wine prefix with its server running, and in the environment:
#   ZABRO_WIN_DIR      a copy of the Windows folder (zabro.exe, zabro-file.exe, DLLs) with
#                      zabro-wine-holdkey.exe, the other program that holds a combination
#   ZABRO, ZABRO_FILE_TOOL, ZABRO_E2E_TOOL   the Linux programs
#   ZABRO_E2E_ARTEFACTS                      where screenshots go
# Every program is started in the background and stopped by its process id.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
# A Wine program's windows take a while on a loaded machine.
WAIT_FOR_SECONDS=10
: "${ZABRO_WIN_DIR:?}" "${ZABRO:?}" "${ZABRO_FILE_TOOL:?}" "${ZABRO_E2E_TOOL:?}" "${WINEPREFIX:?}"
work=$(mktemp -d "${TMPDIR:-/tmp}/zabro-wine-e2e.XXXXXX")
ran="$work/ran.txt"
zabro_pid=
zabro_launcher=
windows_pids=()
helper_pids=()

wine_cleanup() {
  local pid
  for pid in $zabro_pid "${windows_pids[@]}" "${helper_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in $zabro_launcher "${helper_pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap wine_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/zabro.log" ]; then echo "--- zabro's output:" >&2; tr -d '\r' <"$work/zabro.log" >&2; fi
  artefact 0 "failed-$(basename "$0" .sh).png"
  exit 1
}

# A Unix path as the Windows programs see it (Wine's drive Z: is the root).
winpath() { local p=$1; echo "Z:${p//\//\\}"; }

# The command line of a hotkey command that appends WORD to the file of started commands,
# through Windows' own command interpreter.
marks() { printf 'cmd /c echo %s>>%s' "$1" "$(winpath "$ran")"; }

# A hotkey as JSON: name, shortcut word, word the command writes.
hotkey() {
  local line
  line=$(marks "$3")
  printf '{"name": "%s", "shortcut": %d, "commands": [{"name": "c", "commandLine": "%s"}]}' \
    "$1" "$2" "${line//\\/\\\\}"
}

# Writes a hotkey file of the given hotkeys (JSON objects) and prints its name.
hotkey_file() {
  local name=$1 list
  shift
  list=$(IFS=,; echo "$*")
  printf '{"minimizeAtStartup": false, "hotkeys": [%s]}' "$list" >"$work/$name.json"
  "$ZABRO_FILE_TOOL" build "$work/$name.json" "$work/$name.zbr" || fail "cannot build the hotkey file"
  echo "$work/$name.zbr"
}

# The words the started commands wrote, one line.
ran_words() { if [ -f "$ran" ]; then tr -d '\r' <"$ran" | tr '\n' ' ' | sed 's/ *$//'; fi; }

# Wine starts a program through its start.exe, which waits for it and passes its exit
# status on; the program is a process of its own. The pid of the one that runs the program
# (a path inside this run's own folder, so no other run's program matches).
windows_pid() {
  local proc line
  for proc in /proc/[0-9]*; do
    line=$({ tr '\0' ' ' <"$proc/cmdline"; } 2>/dev/null) || continue
    case "$line" in "$1 "*) echo "${proc#/proc/}"; return 0 ;; esac
  done
  return 1
}

# Starts another Windows program of the folder in the background; the cleanup stops it.
# Usage: start_windows LOG PROGRAM.exe [ARGS...]
start_windows() {
  local log=$1 exe pid=
  exe=$(winpath "$ZABRO_WIN_DIR/$2")
  shift 2
  wine "$exe" "$@" >"$log" 2>&1 &
  helper_pids+=($!)
  wait_for 'pid=$(windows_pid "$exe")' 30 || fail "$exe did not start"
  windows_pids+=("$pid")
}

# Starts the Windows zabro on a hotkey file (a Unix path) and waits for its main window.
start_zabro() {
  local exe
  exe=$(winpath "$ZABRO_WIN_DIR/zabro.exe")
  wine "$exe" "$(winpath "$1")" >"$work/zabro.log" 2>&1 &
  zabro_launcher=$!
  wait_for 'zabro_pid=$(windows_pid "$exe")' 30 || fail "zabro.exe did not start"
  await_window Zabro 30 || fail "the main window \"Zabro\" did not appear"
  focus_window "$window"
}

zabro_running() { kill -0 "$zabro_pid" 2>/dev/null; }

# Waits until zabro has ended and checks its exit status (which start.exe passes on).
expect_zabro_ended() {
  wait_for '! zabro_running' || fail "zabro still runs"
  local status=0
  wait "$zabro_launcher" || status=$?
  zabro_pid= zabro_launcher=
  [ "$status" -eq 0 ] || fail "zabro ended with status $status"
}

# Gives the window the keyboard focus and waits until it has it: keys sent before Wine has
# made it the active window would go to the one before. Wine passes a key press to its
# hotkeys, too, only while one of its own windows has the X focus.
focus_window() {
  local id=$1
  [ -n "$id" ] || fail "no window to focus"
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id" >/dev/null 2>&1
  wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ]' 5 || fail "window $id did not get the focus"
  sleep 0.3
}

focus_main() {
  await_window Zabro || fail "no main window \"Zabro\""
  focus_window "$window"
}

# Deletes the list's first hotkey, answering the question with Yes: a change to the list.
delete_first_hotkey() {
  focus_main
  # The list, its first line (End, then Home, so that the line is selected however the list
  # starts), Delete.
  xdotool key alt+c End Home alt+d
  await_window "Erase Data" || fail "Delete asked nothing"
  focus_window "$window"
  xdotool key alt+y
  wait_for '[ -z "$(window_named "Erase Data")" ]' || fail "the question stayed open"
}

# Presses the combination (xdotool key syntax) while the main window has the focus and
# waits until the started commands wrote exactly the expected words ("" for none).
expect_press() {
  local combo=$1 expected=$2
  : >"$ran"
  focus_main
  xdotool key "$combo"
  if [ -n "$expected" ]; then
    wait_for '[ "$(ran_words)" = "$expected" ]' || fail "$combo started [$(ran_words)], expected [$expected]"
  else
    sleep 1
    [ -z "$(ran_words)" ] || fail "$combo started [$(ran_words)], expected nothing"
  fi
}

# Presses the combination in the main window until its command writes the word (at most the
# given seconds, default 10): for a list that the program loads in its own time.
press_until() {
  local combo=$1 want=$2 attempt
  for attempt in $(seq 1 "${3:-10}"); do
    : >"$ran"
    focus_main
    xdotool key "$combo"
    wait_for '[ "$(ran_words)" = "$want" ]' 1 && return 0
  done
  return 1
}

# The X window of Zabro's icon in the tray host (empty while there is none). Wine's desktop
# process draws the icons of its programs and embeds them in the host.
tray_icon() {
  local id
  for id in $(x_search --classname explorer.exe); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' &&
      [ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" -le 64 ] &&
      ! xwininfo -tree -id "$id" | grep -q '^  Parent window id: .*(the root window)'; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Zabro's open popup menu (empty while none is open): an override-redirect window of its own.
popup_menu() {
  local id
  for id in $(x_search --onlyvisible --classname zabro.exe); do
    if xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' &&
      [ "$(xwininfo -id "$id" | awk '/Height:/ {print $2}')" -gt 40 ]; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# Opens the icon's menu with a click (again if the first came before the icon could take it).
open_tray_menu() {
  local attempt
  for attempt in 1 2 3; do
    wait_for '[ -n "$(tray_icon)" ]' || fail "no tray icon"
    click_in "$(tray_icon)" 10 10
    wait_for '[ -n "$(popup_menu)" ]' 3 && return 0
  done
  fail "a click on the tray icon opened no menu"
}

# Wine takes a click only once the pointer has come to rest where it clicks.
click_in() {
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.3
  xdotool click "${4:-1}"
}

# The main window lays out its last row from the bottom right, which moves with the font.
click_from_corner() {
  local width height
  width=$(xwininfo -id "$1" | awk '/Width:/ {print $2}')
  height=$(xwininfo -id "$1" | awk '/Height:/ {print $2}')
  click_in "$1" $((width - $2)) $((height - $3)) "${4:-1}"
}

# A screenshot of a window (0: the whole screen) into the test artefacts.
artefact() {
  [ -n "${ZABRO_E2E_ARTEFACTS:-}" ] || return 0
  mkdir -p "$ZABRO_E2E_ARTEFACTS"
  QT_QPA_PLATFORM=xcb "$ZABRO_E2E_TOOL" shot "$1" "$ZABRO_E2E_ARTEFACTS/$2" 2>/dev/null ||
    echo "warning: no screenshot $2" >&2
}
