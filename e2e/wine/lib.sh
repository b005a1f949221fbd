# Helpers of the end-to-end tests of the Windows program under Wine, sourced by each
# e2e/wine/test-*.sh. run.sh gives them a private X server with openbox and trayer, a fresh
# Wine prefix with its server running, and in the environment:
#   ZABRO_WIN_DIR      a copy of the Windows folder (zabro.exe, zabro-file.exe, DLLs)
#   ZABRO_WIN_HOLDKEY  the other Windows program that holds a combination
#   ZABRO, ZABRO_FILE_TOOL, ZABRO_E2E_TOOL   the Linux programs
#   ZABRO_E2E_ARTEFACTS                      where screenshots go
# Every program is started in the background and stopped by its process id.
set -u
: "${ZABRO_WIN_DIR:?}" "${ZABRO_WIN_HOLDKEY:?}" "${ZABRO:?}" "${ZABRO_FILE_TOOL:?}" "${ZABRO_E2E_TOOL:?}" "${WINEPREFIX:?}"
work=$(mktemp -d "${TMPDIR:-/tmp}/zabro-wine-e2e.XXXXXX")
ran="$work/ran.txt"
zabro_pid=
helper_pids=()

wine_cleanup() {
  local pid
  if [ -n "$zabro_pid" ]; then kill "$zabro_pid" 2>/dev/null && wait "$zabro_pid" 2>/dev/null; fi
  for pid in "${helper_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap wine_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/zabro.log" ]; then echo "--- zabro's output:" >&2; tr -d '\r' <"$work/zabro.log" >&2; fi
  artefact 0 "failed-$(basename "$0" .sh).png"
  exit 1
}
step() { echo "-- $*"; }

# Waits until the shell condition holds (at most the given seconds, default 10: a Wine
# program's first window takes a while on a loaded machine).
wait_for() {
  local i
  for i in $(seq 1 "$(awk "BEGIN {print int(${2:-10} * 20)}")"); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 1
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

# The visible window with exactly this title (empty while there is none).
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# Starts the Windows zabro on a hotkey file (a Unix path) and waits for its main window.
start_zabro() {
  wine "$ZABRO_WIN_DIR/zabro.exe" "$(winpath "$1")" >"$work/zabro.log" 2>&1 &
  zabro_pid=$!
  wait_for '[ -n "$(window_named Zabro)" ]' 30 || fail "the main window \"Zabro\" did not appear"
  focus_main
}

zabro_running() { kill -0 "$zabro_pid" 2>/dev/null; }

# Waits until zabro has ended and checks its exit status.
expect_zabro_ended() {
  wait_for '! zabro_running' || fail "zabro still runs"
  local status=0
  wait "$zabro_pid" || status=$?
  zabro_pid=
  [ "$status" -eq 0 ] || fail "zabro ended with status $status"
}

# Gives the main window the keyboard focus: Wine passes a key press to its hotkeys only
# while one of its own windows has the X focus.
focus_main() {
  local main
  main=$(window_named Zabro)
  [ -n "$main" ] || fail "no main window"
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || xdotool windowfocus --sync "$main"
  wait_for '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]' 5 || true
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

click_in() { xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"; }

# A screenshot of a window (0: the whole screen) into the test artefacts.
artefact() {
  [ -n "${ZABRO_E2E_ARTEFACTS:-}" ] || return 0
  mkdir -p "$ZABRO_E2E_ARTEFACTS"
  QT_QPA_PLATFORM=xcb "$ZABRO_E2E_TOOL" shot "$1" "$ZABRO_E2E_ARTEFACTS/$2" 2>/dev/null ||
    echo "warning: no screenshot $2" >&2
}
