#!/usr/bin/env bash
# Zabro with 10, 300 and 1000 hotkeys on sway and on GNOME, each in its private headless session
# (e2e/sway/with-sway.sh, e2e/gnome/with-gnome.sh), against the floor of the same run: the
# desktop's own tool binding as many combinations at once (sway: one swaymsg with every
# bindsym; GNOME: one dconf load of every custom keybinding).
#   window      process start until the desktop shows Zabro's window
#   last works  process start (for the floor: the tool's start) until a press of the last
#               combination starts its command (pressed every 50 ms)
#   quit        SIGTERM until the process has ended, every binding released
# Medians of ROUNDS rounds (default 3).
# Usage: bench/desktops_bench.sh [BUILD_DIR]   (default build-bench, configured with -DZABRO_BENCH=ON)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-bench}" && pwd)
export ZABRO="$build/app/zabro" ZABRO_FILE_TOOL="$build/tools/zabro-file"
export ZABRO_REMOTE_KEYS="$build/e2e/zabro-remote-keys"
for binary in "$ZABRO" "$ZABRO_FILE_TOOL" "$ZABRO_REMOTE_KEYS"; do
  [ -x "$binary" ] || { echo "$(basename "$binary") not built in $build" >&2; exit 1; }
done
if [ -z "${DESKTOPS_BENCH_IN:-}" ]; then
  DESKTOPS_BENCH_IN=sway "$here/e2e/sway/with-sway.sh" "$0" "$build"
  DESKTOPS_BENCH_IN=gnome "$here/e2e/gnome/with-gnome.sh" "$0" "$build"
  exit 0
fi
rounds=${ROUNDS:-3}
work=$(mktemp -d)
keyboard=
trap 'rm -rf "$work"; [ -z "$keyboard" ] || kill "$keyboard" 2>/dev/null || true' EXIT
export QT_QPA_PLATFORM=wayland
now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The N-1 hotkeys over the 14 modifier sets but Shift alone and 78 keys (1092 combinations),
# then the last one on Ctrl+Shift+F12. Prints one line per hotkey: the shortcut word, the
# modifiers (C, A, S, W or -) and the key's name.
combinations() {
  awk -v n="$1" 'BEGIN {
    k = 0
    for (i = 97; i <= 122; i++) { keys[k] = sprintf("%c", i); codes[k++] = i - 32 }
    for (i = 0; i <= 9; i++) { keys[k] = i; codes[k++] = 48 + i }
    for (i = 1; i <= 11; i++) { keys[k] = "F" i; codes[k++] = 111 + i }
    for (i = 0; i <= 9; i++) { keys[k] = "KP_" i; codes[k++] = 96 + i }
    split("semicolon equal comma minus period slash grave bracketleft backslash bracketright apostrophe Home End Prior Next Insert Delete Left Right Up Down", names, " ")
    split("186 187 188 189 190 191 192 219 220 221 222 36 35 33 34 45 46 37 39 38 40", vks, " ")
    for (i = 1; i <= 21; i++) { keys[k] = names[i]; codes[k++] = vks[i] }
    m = 0
    for (s = 1; s < 16; s++) if (s != 4) sets[m++] = s
    for (i = 0; i < n - 1; i++) {
      set = sets[int(i / k) % m]
      word = (set % 2 ? 16384 : 0) + (int(set / 2) % 2 ? 32768 : 0) + (int(set / 4) % 2 ? 8192 : 0) + (int(set / 8) % 2 ? 4096 : 0)
      printf "%d %s %s %s %s %s\n", word + codes[i % k], (set % 2 ? "C" : "-"), (int(set / 2) % 2 ? "A" : "-"), (int(set / 4) % 2 ? "S" : "-"), (int(set / 8) % 2 ? "W" : "-"), keys[i % k]
    }
  }'
}

make_file() {  # COUNT OUT
  {
    printf '{"minimizeAtStartup": false, "hotkeys": ['
    combinations "$1" | awk '{ printf "{\"name\": \"Hotkey %d\", \"shortcut\": %d, \"commands\": [{\"name\": \"c\", \"commandLine\": \"true\"}]},", NR, $1 }'
    printf '{"name": "Last", "shortcut": %d, "commands": [{"name": "c", "commandLine": "sh -c '"'"'echo last >> %s'"'"'"}]}]}\n' \
      $((0x4000 | 0x2000 | 0x7B)) "$work/ran"
  } | "$ZABRO_FILE_TOOL" build - "$2"
}

if [ "$DESKTOPS_BENCH_IN" = sway ]; then
  wtype -s 600000 &   # a keyboard that stays (see e2e/desktops/test-program.sh)
  keyboard=$!
  press_last() { wtype -M ctrl -M shift -k F12 -m shift -m ctrl; }
  window_shown() { swaymsg -t get_tree | grep -q '"name": "Zabro"'; }
  floor_bind() {  # COUNT: every binding in one message, the last one running the command
    local commands
    commands=$(combinations "$1" | awk '{ m = ""; if ($2 == "C") m = m "Ctrl+"; if ($3 == "A") m = m "Mod1+";
      if ($4 == "S") m = m "Shift+"; if ($5 == "W") m = m "Mod4+"; printf "bindsym %s%s nop floor; ", m, $6 }')
    swaymsg "${commands}bindsym Ctrl+Shift+F12 exec echo last >> $work/ran" >/dev/null || true
  }
  floor_release() {
    local commands
    commands=$(combinations "$1" | awk '{ m = ""; if ($2 == "C") m = m "Ctrl+"; if ($3 == "A") m = m "Mod1+";
      if ($4 == "S") m = m "Shift+"; if ($5 == "W") m = m "Mod4+"; printf "unbindsym %s%s; ", m, $6 }')
    swaymsg "${commands}unbindsym Ctrl+Shift+F12" >/dev/null || true
  }
else
  coproc KEYS { "$ZABRO_REMOTE_KEYS" --lines 2>&1; }
  keyboard=$KEYS_PID
  press_last() { echo ctrl+shift+F12 >&"${KEYS[1]}"; read -r _ <&"${KEYS[0]}"; }
  window_shown() {
    gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method org.gnome.Shell.Eval \
      "global.get_window_actors().some(a => a.meta_window.get_title() === 'Zabro')" | grep -q "'true'"
  }
  base=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings
  user_list=$(gsettings get org.gnome.settings-daemon.plugins.media-keys custom-keybindings)
  floor_bind() {  # COUNT: one dconf load with every entry and the list
    combinations "$1" | awk -v base="$base" -v ran="$work/ran" -v user="$user_list" '
      { m = ""; if ($4 == "S") m = m "<Shift>"; if ($2 == "C") m = m "<Control>"; if ($3 == "A") m = m "<Alt>";
        if ($5 == "W") m = m "<Super>";
        printf "[floor%d]\nname='"'"'f'"'"'\ncommand='"'"'true'"'"'\nbinding='"'"'%s%s'"'"'\n\n", NR, m, $6; list = list ", '"'"'" base "/floor" NR "/'"'"'" }
      END { printf "[floorlast]\nname='"'"'f'"'"'\ncommand='"'"'sh -c \"echo last >> %s\"'"'"'\nbinding='"'"'<Shift><Control>F12'"'"'\n\n", ran;
            sub(/\]$/, "", user); printf "[/]\ncustom-keybindings=%s%s, '"'"'%s/floorlast/'"'"']\n", user, list, base }' |
      sed 's|^\[/\]$|[/]|' >"$work/floor.ini"
    # The entries under their folder, the list at the top.
    awk '/^\[\/\]/ { top = 1 } top { print > "'"$work"'/top.ini"; next } { print > "'"$work"'/entries.ini" }' "$work/floor.ini"
    dconf load "$base/" <"$work/entries.ini"
    dconf load /org/gnome/settings-daemon/plugins/media-keys/ <"$work/top.ini"
  }
  floor_release() {
    gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings "$user_list"
    for entry in $(dconf list "$base/" | grep '^floor'); do dconf reset -f "$base/$entry"; done
  }
fi

until_last_works() {  # START_MS: presses every 50 ms until the command ran; prints the ms
  local start=$1
  while [ ! -s "$work/ran" ]; do
    press_last
    sleep 0.05
    [ $(($(now_ms) - start)) -lt 60000 ] || { echo "the last hotkey never worked" >&2; exit 1; }
  done
  echo $(($(now_ms) - start))
}

for count in ${COUNTS:-10 300 1000}; do
  make_file "$count" "$work/keys.zbr"
  : >"$work/window" >"$work/last" >"$work/quit" >"$work/floor"
  for _ in $(seq 1 "$rounds"); do
    rm -f "$work/ran"
    start=$(now_ms)
    "$ZABRO" "$work/keys.zbr" >"$work/zabro.log" 2>&1 &
    pid=$!
    while ! window_shown; do sleep 0.01; done
    echo $(($(now_ms) - start)) >>"$work/window"
    until_last_works "$start" >>"$work/last"
    start=$(now_ms)
    kill -TERM "$pid"
    wait "$pid" || { echo "zabro ended with $?" >&2; cat "$work/zabro.log" >&2; exit 1; }
    echo $(($(now_ms) - start)) >>"$work/quit"
    rm -f "$work/ran"
    start=$(now_ms)
    floor_bind "$count"
    until_last_works "$start" >>"$work/floor"
    floor_release "$count"
  done
  printf '%s %5d hotkeys: window %5d ms, last works %5d ms (floor %5d ms), quit %4d ms\n' "$DESKTOPS_BENCH_IN" "$count" \
    "$(median <"$work/window")" "$(median <"$work/last")" "$(median <"$work/floor")" "$(median <"$work/quit")"
done
kill "$keyboard" 2>/dev/null || true
wait "$keyboard" 2>/dev/null || true
