#!/usr/bin/env bash
# Runs a command in a private headless sway session: sway on a headless output without
# input devices or XWayland, its own runtime folder and HOME, a private D-Bus session bus, and
# a configuration with the user's own bindings that the tests look for (one of them in an
# included file). sway refuses to run as root, so as root the session and the command run
# as an unprivileged uid. Everything is stopped by its process id.
# Usage: e2e/sway/with-sway.sh command [args...]; the command's exit status is passed on.
# The command finds WAYLAND_DISPLAY, SWAYSOCK and DBUS_SESSION_BUS_ADDRESS set, the user's
# bindings' output in $WITH_SWAY_USER_RAN (Ctrl+Alt+U writes "user", Super+F2 "user-f2")
# sway's output in $WITH_SWAY_LOG, and the included file of the configuration in
# $WITH_SWAY_INCLUDED.
set -u
. "$(dirname "$0")/../runner.sh" with-sway "$@"

die() {
  echo "with-sway: $*" >&2
  [ -s "$work/home/sway.log" ] && { echo "--- sway.log:" >&2; tail -n 20 "$work/home/sway.log" >&2; }
  exit 1
}
command -v sway >/dev/null || die "no sway"
command -v wtype >/dev/null || die "no wtype"

as_user=()
chmod 755 "$work"
mkdir -p "$work/home/runtime" "$work/home/.config/sway/config.d" "$work/home/tmp"
if [ "$(id -u)" -eq 0 ]; then
  uid=${WITH_SWAY_UID:-65534}
  chown -R "$uid:$uid" "$work/home"
  as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
fi
chmod 700 "$work/home/runtime"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/home/runtime" TMPDIR="$work/home/tmp"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland
export WITH_SWAY_USER_RAN="$HOME/user-ran" WITH_SWAY_LOG="$HOME/sway.log"
export WITH_SWAY_INCLUDED="$XDG_CONFIG_HOME/sway/config.d/keys"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS

config="$XDG_CONFIG_HOME/sway/config"
cat >"$config" <<CONF
# The user's own configuration, as a test user has it.
xwayland disable
set \$mod Mod4
bindsym Ctrl+Mod1+u exec echo user >> $WITH_SWAY_USER_RAN
include config.d/*
CONF
cat >"$WITH_SWAY_INCLUDED" <<CONF
bindsym {
  \$mod+F2 exec echo user-f2 >> $WITH_SWAY_USER_RAN
}
CONF
[ "$(id -u)" -eq 0 ] && chown -R "$uid:$uid" "$HOME"

private_bus_config session "$XDG_RUNTIME_DIR/bus" >"$work/bus.conf"
"${as_user[@]}" dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile >"$HOME/bus.log" 2>&1 &
pids+=($!)

WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as_user[@]}" sway -c "$config" \
  >"$WITH_SWAY_LOG" 2>&1 &
pids+=($!)
for _ in $(seq 1 400); do
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -n 1)
  [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/bus" ] && ls "$XDG_RUNTIME_DIR"/wayland-* >/dev/null 2>&1 && break
  sleep 0.025
done
[ -n "$SWAYSOCK" ] || die "sway did not start"
WAYLAND_DISPLAY=$(basename "$(ls "$XDG_RUNTIME_DIR"/wayland-? "$XDG_RUNTIME_DIR"/wayland-?? 2>/dev/null | head -n 1)")
export SWAYSOCK WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
"${as_user[@]}" "$@"
