#!/usr/bin/env bash
# A key press to the start of its command on KDE Wayland, Zabro against another portal client
# on the same path (bench-kde client: a portal session, its shortcut bound through
# KGlobalAccel, the command started with posix_spawn), in a private headless KDE session
# (e2e/wayland/with-kwin.sh). Both start the same command, which writes the wall clock; the
# press is KWin's fake input, its program started just after the clock is read, the same for
# both. PRESSES presses each (default 30); mean and median in milliseconds.
# Usage: bench/kde_press_bench.sh [BUILD_DIR]   (default build-bench, configured with -DZABRO_BENCH=ON)
. "$(dirname "$0")/kde/session.sh"
presses=${PRESSES:-30}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
stamps="$work/stamps"
combo=ctrl+alt+shift+super+F11

lines() { if [ -f "$stamps" ]; then wc -l <"$stamps"; else echo 0; fi; }
# One press: waits for the command's stamp; prints the press-to-start time in microseconds.
press() {
  local before t0
  before=$(lines)
  t0=$(date +%s%N)
  "$keys" "$combo"
  for _ in $(seq 1 2000); do
    [ "$(lines)" -gt "$before" ] && break
    sleep 0.001
  done
  [ "$(lines)" -gt "$before" ] || { echo "a press started nothing" >&2; exit 1; }
  echo $((($(tail -n 1 "$stamps") - t0) / 1000))
}
measure() {  # NAME: PRESSES presses, then mean and median
  local i
  : >"$work/times"
  for ((i = 0; i < presses; i++)); do press >>"$work/times"; done
  sort -n "$work/times" | awk -v name="$1" '{ v[NR] = $1; s += $1 }
    END { printf "%-22s mean %.2f ms  median %.2f ms\n", name, s / NR / 1000, v[int((NR + 1) / 2)] / 1000 }'
}
warm_up() {  # until a press works (the binding is in place)
  for _ in $(seq 1 500); do
    local before
    before=$(lines)
    "$keys" "$combo"
    sleep 0.01
    [ "$(lines)" -gt "$before" ] && return 0
  done
  echo "the combination never worked" >&2
  exit 1
}

"$bench" client sh -c "date +%s%N >> $stamps" >"$work/client.out" 2>&1 &
pid=$!
for _ in $(seq 1 500); do grep -q ready "$work/client.out" && break; sleep 0.01; done
warm_up
measure "another portal client"
kill "$pid"
wait "$pid" 2>/dev/null || true
# KDE keeps a binding after its program: free the combination for Zabro.
gdbus call --session --dest org.kde.kglobalaccel --object-path /kglobalaccel \
  --method org.kde.KGlobalAccel.unregister "bare_$pid" s >/dev/null
pid=

printf '{"minimizeAtStartup": false, "hotkeys": [{"name": "Stamp", "shortcut": %d, "commands": [{"name": "c", "commandLine": "sh -c %s"}]}]}\n' \
  $((0xF000 | 0x7A)) "'date +%s%N >> $stamps'" | "$tool" build - "$work/keys.zbr"
"$zabro" "$work/keys.zbr" >"$work/zabro.log" 2>&1 &
pid=$!
warm_up
measure "zabro"
