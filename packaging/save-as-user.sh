#!/usr/bin/env bash
# Under an X server: starts an installed zabro (DIR/usr/bin/zabro) with HOME=DIR/home, presses
# Alt+S (Save) in its window and waits for the default file to appear in ~/.config/zabro.
# Meant to run as a user who may not write DIR/usr/bin. Usage: save-as-user.sh DIR
set -u
dir=$1
export HOME=$dir/home
unset XDG_CONFIG_HOME
"$dir/usr/bin/zabro" >"$HOME/zabro.log" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; }
trap stop EXIT

window=
for _ in $(seq 1 100); do
  window=$(xdotool search --pid "$pid" --name '^Zabro$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "no Zabro window; its output: $(cat "$HOME/zabro.log")" >&2
  exit 1
fi
expected=$HOME/.config/zabro/KeyList.ZBR
for _ in $(seq 1 5); do
  # The key goes to the focused window: wait until it is Zabro's.
  xdotool windowactivate "$window" >/dev/null 2>&1
  for _ in $(seq 1 30); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && break
    sleep 0.1
  done
  xdotool key alt+s
  for _ in $(seq 1 20); do
    [ -f "$expected" ] && break 2
    sleep 0.1
  done
done
if [ ! -f "$expected" ]; then
  echo "Save wrote no $expected; $(ls -la "$dir/usr/bin" "$HOME" 2>&1)" >&2
  exit 1
fi
[ "$(stat -c %s "$expected")" -eq 16384 ] || { echo "$expected is not 16384 bytes" >&2; exit 1; }
[ "$(stat -c %a "$HOME/.config/zabro")" = 700 ] || { echo "~/.config/zabro is not private" >&2; exit 1; }
[ ! -e "$dir/usr/bin/KeyList.ZBR" ] || { echo "a file beside the installed program" >&2; exit 1; }
exit 0
