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
