# What the end-to-end helpers of the Linux program (e2e/lib.sh) and of the Windows program
# under Wine (e2e/wine/lib.sh) share.

step() { echo "-- $*"; }

# Waits until the shell condition holds: at most the given seconds, else
# WAIT_FOR_SECONDS (default 5).
wait_for() {
  local i
  for i in $(seq 1 "$(awk "BEGIN {print int(${2:-${WAIT_FOR_SECONDS:-5}} * 40)}")"); do
    eval "$1" && return 0
    sleep 0.025
  done
  return 1
}

# xdotool search, asked again when it failed on an X error: a window that goes away while the
# search walks the window tree ends xdotool with BadWindow and no output, which would read as
# "no such window" (Wine and Qt make and drop short-lived windows all the time).
x_search() {
  local out attempt
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if out=$(xdotool search "$@" 2>&1); then
      printf '%s\n' "$out" | grep -E '^[0-9]+$'
      return 0
    fi
    case "$out" in *"X Error"*) ;; *) return 1 ;; esac
  done
  return 1
}

# The visible window with exactly this title (empty while there is none).
window_named() {
  local pattern
  pattern=$(printf '%s' "$1" | sed 's/[][\\.*^$?+(){}|]/\\&/g')
  x_search --onlyvisible --name "^$pattern\$" | head -n 1
}

# Waits until the visible window with this title is there (at most the given seconds) and
# keeps its id in $window. Use that id: a second search could meet another window going away.
await_window() {
  local title=$1
  window=
  wait_for 'window=$(window_named "$title"); [ -n "$window" ]' "${2:-}"
}
