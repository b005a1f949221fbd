#!/usr/bin/env bash
# Runs a command in a private headless KDE Wayland session: its own D-Bus session bus, KWin
# on a virtual output, KDE's portal backend and the desktop portal, each with private
# XDG_RUNTIME_DIR, HOME and XDG_CONFIG_HOME (a fresh kglobalshortcutsrc every run). Each is
# started when the one before owns its bus name, and all are stopped by their process ids.
# Usage: e2e/wayland/with-kwin.sh command [args...]; the command's exit status is passed on.
# The command finds WAYLAND_DISPLAY and DBUS_SESSION_BUS_ADDRESS set, and KWin's output in
# $WITH_KWIN_LOG.
set -u
. "$(dirname "$0")/../runner.sh" with-kwin "$@"

die() {
  echo "with-kwin: $*" >&2
  local log
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

find_program() {
  local candidate
  for candidate in "$@"; do
    [ -x "$candidate" ] && { echo "$candidate"; return 0; }
  done
  return 1
}
portal=$(find_program /usr/libexec/xdg-desktop-portal /usr/lib/xdg-desktop-portal) || die "no xdg-desktop-portal"
kde_portal=$(find_program /usr/lib/*/libexec/xdg-desktop-portal-kde /usr/libexec/xdg-desktop-portal-kde) ||
  die "no xdg-desktop-portal-kde"
command -v kwin_wayland >/dev/null || die "no kwin_wayland"
command -v gdbus >/dev/null || die "no gdbus"

export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_TYPE=wayland
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

# A bus of our own that starts nothing by itself: every service here is one we start.
private_bus_config session "$XDG_RUNTIME_DIR/bus" >"$work/bus.conf"
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile --print-address=3 3>"$work/bus.address" \
  >"$work/bus.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 200); do
  [ -s "$work/bus.address" ] && break
  sleep 0.025
done
[ -s "$work/bus.address" ] || die "the bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus.address")
export DBUS_SESSION_BUS_ADDRESS

wait_name() {
  gdbus wait --session --timeout 20 "$1" 2>/dev/null || die "$1 did not appear on the bus"
}

# The installed binary carries a file capability (cap_sys_resource) that a container may not
# grant ("Operation not permitted"); a copy has none.
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
# Fake input (the tests' key presses) for unlisted programs: tests only.
KWIN_COMPOSE=Q KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 QT_LOGGING_RULES="kwin_scripting.debug=true" \
  "$work/kwin_wayland" --virtual --width 1024 --height 768 --socket wayland-zabro >"$work/kwin.log" 2>&1 &
pids+=($!)
wait_name org.kde.KWin
wait_name org.kde.kglobalaccel
export WAYLAND_DISPLAY=wayland-zabro
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || die "KWin has no Wayland socket"
export WITH_KWIN_LOG="$work/kwin.log"

# The backend is a Qt 5 program without a window of its own here. WITH_KWIN_NO_BACKEND=1
# leaves it out: the portal then runs with no backend that answers.
if [ "${WITH_KWIN_NO_BACKEND:-0}" != 1 ]; then
  QT_QPA_PLATFORM=offscreen "$kde_portal" >"$work/kde-portal.log" 2>&1 &
  pids+=($!)
  wait_name org.freedesktop.impl.portal.desktop.kde
fi

"$portal" >"$work/portal.log" 2>&1 &
pids+=($!)
wait_name org.freedesktop.portal.Desktop

"$@"
