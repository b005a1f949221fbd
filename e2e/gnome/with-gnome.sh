#!/usr/bin/env bash
# Runs a command in a private headless GNOME session: a session bus that starts only dconf,
# a stand-in system bus, gnome-shell on a virtual monitor without X11, and the settings
# daemon's media-keys part (custom keybindings), with private XDG_RUNTIME_DIR, HOME and
# settings. The user's own custom keybindings are set before the daemon starts: Ctrl+Alt+U
# writes "user", Super+F2 "user-f2" to $WITH_GNOME_USER_RAN. Everything is stopped by its
# process id. Usage: e2e/gnome/with-gnome.sh command [args...]; its exit status is passed on.
set -u
. "$(dirname "$0")/../runner.sh" with-gnome "$@"

die() {
  echo "with-gnome: $*" >&2
  local log
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}
command -v gnome-shell >/dev/null || die "no gnome-shell"
[ -x /usr/libexec/gsd-media-keys ] || die "no gsd-media-keys"
dconf_service=$(ls /usr/share/dbus-1/services/ca.desrt.dconf.service 2>/dev/null) || die "no dconf service"

export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$work/services"
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome GSETTINGS_BACKEND=dconf
export WITH_GNOME_USER_RAN="$work/user-ran"
# The test programs keep these folders: the session's dconf database lies in them.
export ZABRO_TEST_PRIVATE_HOME=1
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
cp "$dconf_service" "$work/services/"

private_bus_config session "$XDG_RUNTIME_DIR/bus" "$work/services" >"$work/session.conf"
private_bus_config system "$work/system-bus" >"$work/system.conf"
# Each bus prints its address once it takes connections (its socket file comes a moment
# earlier).
for kind in session system; do
  dbus-daemon --config-file="$work/$kind.conf" --nofork --nopidfile --print-address=3 3>"$work/$kind-bus.address" \
    >"$work/$kind-bus.log" 2>&1 &
  pids+=($!)
done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
for _ in $(seq 1 400); do
  [ -s "$work/session-bus.address" ] && [ -s "$work/system-bus.address" ] && break
  sleep 0.025
done
[ -s "$work/session-bus.address" ] && [ -s "$work/system-bus.address" ] || die "the buses did not start"

wait_name() {
  gdbus wait --session --timeout 20 "$1" 2>/dev/null || die "$1 did not appear on the bus"
}

# The user's own custom keybindings, as GNOME's Settings writes them.
custom=org.gnome.settings-daemon.plugins.media-keys.custom-keybinding
base=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings
user_binding() {  # entry, name, binding, word
  gsettings set "$custom:$base/$1/" name "$2"
  gsettings set "$custom:$base/$1/" command "sh -c 'echo $4 >> $WITH_GNOME_USER_RAN'"
  gsettings set "$custom:$base/$1/" binding "$3"
}
user_binding custom0 "Mine" "<Control><Alt>u" user
user_binding custom1 "Also mine" "<Super>F2" user-f2
gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings "['$base/custom0/', '$base/custom1/']" ||
  die "cannot write the settings"

# A test-only extension lets the tests ask the shell (org.gnome.Shell.Eval): this session only.
extension=zabro-tests@zabro.invalid
mkdir -p "$XDG_DATA_HOME/gnome-shell/extensions/$extension"
cp "$(dirname "$0")"/shell-extension/* "$XDG_DATA_HOME/gnome-shell/extensions/$extension/"
gsettings set org.gnome.shell enabled-extensions "['$extension']"
# The shell's banner (here: about the session of root) would take the keyboard from the tests' windows.
gsettings set org.gnome.desktop.notifications show-banners false

# Starts the shell and waits until it has finished starting (its start-up done, the extension
# on), so that neither the settings daemon nor the test meets a shell still setting itself up;
# fails if the shell ended meanwhile.
start_shell() {
  gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x800 --wayland-display wayland-zabro \
    >"$work/gnome-shell.log" 2>&1 &
  shell_pid=$!
  pids+=("$shell_pid")
  local until=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$until" ]; do
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval \
      'Main.layoutManager._startingUp' 2>/dev/null | grep -qF "(true, 'false')" && return 0
    kill -0 "$shell_pid" 2>/dev/null || return 1
    sleep 0.05
  done
  die "gnome-shell did not finish starting in 30 s"
}
# gnome-shell once crashed while starting on a loaded machine, before the test had begun (the
# cause was not found): it gets one more start, and the first one's output is shown.
if ! start_shell; then
  mv "$work/gnome-shell.log" "$work/gnome-shell-first-start.log"
  echo "with-gnome: gnome-shell ended while starting; starting it once more. Its output:" >&2
  tail -n 40 "$work/gnome-shell-first-start.log" >&2
  start_shell || die "gnome-shell ended while starting, twice"
fi
wait_name org.gnome.Mutter.RemoteDesktop
export WAYLAND_DISPLAY=wayland-zabro
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || die "gnome-shell has no Wayland socket"

/usr/libexec/gsd-media-keys >"$work/gsd-media-keys.log" 2>&1 &
pids+=($!)
wait_name org.gnome.SettingsDaemon.MediaKeys
status=0
"$@" || status=$?
# A shell that ended under the test is the likeliest cause of its failure.
if [ "$status" -ne 0 ] && ! kill -0 "$shell_pid" 2>/dev/null; then
  echo "with-gnome: gnome-shell ended during the test. Its output:" >&2
  tail -n 40 "$work/gnome-shell.log" >&2
fi
exit "$status"
