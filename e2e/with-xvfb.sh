#!/usr/bin/env bash
# Runs a command under a private X server (a free display number) with the openbox window
# manager and the trayer tray host, then stops those three by their process ids.
# Usage: e2e/with-xvfb.sh command [args...]; the command's exit status is passed on.
# WITH_XVFB_SCREEN sets the screen size (default 1024x768x24).
set -u
. "$(dirname "$0")/runner.sh" with-xvfb "$@"

# Xvfb picks the first free display number itself and writes it to the given descriptor.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${WITH_XVFB_SCREEN:-1024x768x24}" \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 400); do
  [ -s "$work/display" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.025
done
if [ ! -s "$work/display" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# Keep openbox's and trayer's files out of the user's home.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.025
done

# WITH_XVFB_TRAY_WIDTH gives the tray a fixed width in pixels, so that it neither grows nor
# moves when an icon docks (by default it takes the width its icons ask for).
width=(--widthtype request)
[ -n "${WITH_XVFB_TRAY_WIDTH:-}" ] && width=(--widthtype pixel --width "$WITH_XVFB_TRAY_WIDTH")
trayer --edge bottom --align right "${width[@]}" --height 24 --SetDockType true \
  --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do
  xdotool search --classname trayer >/dev/null 2>&1 && break
  sleep 0.025
done

"$@"
