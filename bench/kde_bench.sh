#!/usr/bin/env bash
# Zabro on KDE Wayland with 10, 300 and 1000 hotkeys, in a private headless KDE session
# (e2e/wayland/with-kwin.sh), against the floors of the same run: a bare Qt list window with as
# many lines (window shown, the wait of an input event right after), and a bare KGlobalAccel
# client that binds and releases as many shortcuts with all calls sent at once.
#   window      process start until the list is painted with every row
#   input       how long an input event waits right after the window shows
#   last works  process start until a press of the file's last hotkey starts its command
#               (pressed through KWin's fake input every few milliseconds)
#   quit        SIGTERM until the process has ended, every binding released
#   edit        an Edit that renames a hotkey, once the start's answers are in, until the
#               window is idle again
# Medians of ROUNDS rounds (default 5).
# Usage: bench/kde_bench.sh [BUILD_DIR]   (default build-bench, configured with -DZABRO_BENCH=ON)
. "$(dirname "$0")/kde/session.sh"
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# COUNT OUT: COUNT-1 hotkeys over 14 modifier sets and 75 keys, then the last one on
# Ctrl+Alt+Shift+Super+F12, which writes a word into $work/ran.
make_file() {
  awk -v n="$1" -v ran="$work/ran" 'BEGIN {
    k = 0
    for (i = 65; i <= 90; i++) keys[k++] = i
    for (i = 48; i <= 57; i++) keys[k++] = i
    for (i = 112; i <= 122; i++) keys[k++] = i
    split("186 187 188 189 190 191 192 219 220 221 222 96 97 98 99 100 101 102 103 104 105 45 46 36 35 33 34", more, " ")
    for (i in more) keys[k++] = more[i]
    nkeys = k
    # Ctrl 0x4000, Alt 0x8000, Shift 0x2000, Super 0x1000: every set but none and Shift alone.
    m = 0
    for (s = 1; s < 16; s++) if (s != 4) sets[m++] = s
    printf "{\"minimizeAtStartup\": false, \"hotkeys\": ["
    for (i = 0; i < n - 1; i++) {
      set = sets[int(i / nkeys) % m]
      word = (set % 2 ? 16384 : 0) + (int(set / 2) % 2 ? 32768 : 0) + (int(set / 4) % 2 ? 8192 : 0) + (int(set / 8) % 2 ? 4096 : 0)
      printf "{\"name\": \"Hotkey %d\", \"shortcut\": %d, \"commands\": [{\"name\": \"c\", \"commandLine\": \"true\"}]},", i, word + keys[i % nkeys]
    }
    printf "{\"name\": \"Last\", \"shortcut\": %d, \"commands\": [{\"name\": \"c\", \"commandLine\": \"sh -c %cecho last >> %s%c\"}]}]}\n", 61440 + 123, 39, ran, 39
  }' | "$tool" build - "$2"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_ns() { date +%s%N; }

# The real program: last works, then quit on SIGTERM. Prints "last_ms quit_ms".
real_run() {
  local file=$1 t0 pid t1 t2
  rm -f "$work/ran"
  t0=$(now_ns)
  "$zabro" "$file" >>"$work/zabro.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 2000); do
    "$keys" ctrl+alt+shift+super+F12 2>/dev/null || true
    [ -s "$work/ran" ] && break
    sleep 0.002
  done
  t1=$(now_ns)
  [ -s "$work/ran" ] || { echo "the last hotkey never worked" >&2; cat "$work/zabro.log" >&2; kill "$pid"; exit 1; }
  sleep 0.3
  t2=$(now_ns)
  kill -TERM "$pid"
  wait "$pid"
  local quit_ms=$((($(now_ns) - t2) / 1000000)) left
  # Quit counts only with every binding released: KDE lists the session's own action alone.
  left=$(gdbus call --session --dest org.kde.kglobalaccel --object-path /kglobalaccel \
    --method org.kde.KGlobalAccel.allActionsForComponent "['zabro']" | { grep -o "'hotkey-" || true; } | wc -l)
  [ "$left" -eq 0 ] || { echo "$left bindings left after quit" >&2; exit 1; }
  echo "$(((t1 - t0) / 1000000)) $quit_ms"
}

figure() {  # NAME FILE: the median of that figure's values
  awk -v k="$1" '$1 == k { print $2 }' "$2" | median
}

sizes="10 300 1000"
for n in $sizes; do
  make_file "$n" "$work/keys$n.zbr"
  : >"$work/z$n"; : >"$work/b$n"; : >"$work/f$n"; : >"$work/r$n"
done
# The sizes take turns in each round, so that a change of the machine's load meets them all.
for _ in $(seq 1 "$rounds"); do
  for n in $sizes; do
    BENCH_T0_NS=$(now_ns) "$bench" zabro "$work/keys$n.zbr" "$n" >>"$work/z$n" 2>>"$work/stderr"
    BENCH_T0_NS=$(now_ns) "$bench" bare "$n" >>"$work/b$n" 2>>"$work/stderr"
    BENCH_T0_NS=$(now_ns) "$bench" floor "$n" >>"$work/f$n" 2>>"$work/stderr"
    real_run "$work/keys$n.zbr" >>"$work/r$n"
  done
done

printf '%-6s | %-10s %-10s %-6s | %-10s %-8s | %-10s %-10s %-6s | %-8s %-8s | %-8s\n' \
  hotkeys window floor ratio input floor "last works" floor ratio quit floor edit
for n in $sizes; do
  window=$(figure window_ms "$work/z$n"); bare=$(figure window_ms "$work/b$n")
  input=$(figure input_ms "$work/z$n"); bare_input=$(figure input_ms "$work/b$n")
  last=$(awk '{ print $1 }' "$work/r$n" | median); quit=$(awk '{ print $2 }' "$work/r$n" | median)
  register=$(figure register_ms "$work/f$n"); release=$(figure release_ms "$work/f$n")
  edit=$(figure edit_ok_ms "$work/z$n")
  printf '%-6s | %-10s %-10s %-6s | %-10s %-8s | %-10s %-10s %-6s | %-8s %-8s | %-8s\n' "$n" \
    "$window" "$bare" "$(awk -v a="$window" -v b="$bare" 'BEGIN { printf "%.2f", a / b }')" \
    "$input" "$bare_input" "$last" "$register" "$(awk -v a="$last" -v b="$register" 'BEGIN { printf "%.2f", a / b }')" \
    "$quit" "$release" "$edit"
done
