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
trap 'exit 130' INT TERM
