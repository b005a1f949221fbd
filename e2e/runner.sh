# The start the runners share (with-xvfb.sh, wayland/with-kwin.sh): a usage check, a scratch
# folder in $work and the list $pids of the services they start, stopped by their process ids in
# reverse order at exit, the scratch folder removed.
# Usage: . runner.sh NAME "$@"
if [ $# -lt 2 ]; then
  echo "usage: $1 command [args...]" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
pids=()
runner_cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap runner_cleanup EXIT

# The configuration of a private D-Bus bus that lets every client own and reach every name:
# type (session or system), socket path, and a folder of services it may start (none: it
# starts nothing by itself).
private_bus_config() {
  cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <listen>unix:path=$2</listen>
  ${3:+<servicedir>$3</servicedir>}
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}
trap 'exit 130' INT TERM
