#!/usr/bin/env bash
# The window with 10 000 and 100 000 hotkeys against two bare Qt Widgets windows holding the same
# number of list lines (and a tray icon), under a private Xvfb with openbox and trayer: the
# toolkit's floor (a list view over a string model) and a list widget (an item per line).
# The contenders take turns within each round, so a busy machine slows them alike. Medians of
# the rounds; prints each figure, its ratio to the floor and to the list widget where there is
# one, and the growth from 10 000 to 100 000.
# Usage: bench/window_bench.sh [BUILD_DIR]   (default build-bench); ROUNDS=n to change the rounds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-bench}" && pwd)
if [ -z "${WINDOW_BENCH_UNDER_X:-}" ]; then
  WINDOW_BENCH_UNDER_X=1 exec "$here/e2e/with-xvfb.sh" "$0" "$build"
fi
program="$build/bench/bench-window"
tool="$build/tools/zabro-file"
for binary in "$program" "$tool"; do
  [ -x "$binary" ] || { echo "$(basename "$binary") not built in $build" >&2; exit 1; }
done
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb HOME="$work"

make_file() {  # COUNT OUT: hotkeys on 31 keys with 8 modifier sets, one command each
  # The sets (in units of Super = 4096): Ctrl+Alt, Shift+Ctrl+Alt, Alt, Shift+Alt, Ctrl,
  # Shift+Ctrl, Super, Shift+Super; none is typing alone.
  awk -v n="$1" 'BEGIN {
    split("65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90 112 113 114 115 116", keys, " ");
    split("12 14 8 10 4 6 1 3", mods, " ");
    printf "{\"minimizeAtStartup\": false, \"hotkeys\": [";
    for (i = 0; i < n; i++) {
      key = keys[i % 31 + 1];
      shift = mods[int(i / 31) % 8 + 1] * 4096;
      if (i) printf ",";
      printf "{\"name\": \"Hotkey %d\", \"shortcut\": %d, \"commands\": [", i, shift + key;
      printf "{\"name\": \"run\", \"commandLine\": \"xterm -e top\", \"execMode\": 0}]}";
    }
    printf "]}\n";
  }' | "$tool" build - "$2"
}

once() {  # OUT ARGS...: one process, its lines appended to OUT.raw
  local out=$1
  shift
  BENCH_T0_NS=$(date +%s%N) "$program" "$@" >>"$out.raw" 2>>"$work/stderr" || {
    echo "bench-window $* failed" >&2
    cat "$work/stderr" >&2
    exit 1
  }
}

median() {  # OUT: the median of each figure of OUT.raw
  sort -k1,1 -k2,2n "$1.raw" | awk '{ v[$1] = v[$1] " " $2; c[$1]++ }
    END { for (k in v) { split(substr(v[k], 2), a, " "); print k, a[int((c[k] + 1) / 2)] } }' >"$1"
}

for n in 10000 100000; do
  make_file "$n" "$work/keys$n.zbr"
  for _ in $(seq 1 "$rounds"); do
    once "$work/zabro$n" zabro "$work/keys$n.zbr" "$n"
    once "$work/floor$n" floor "$n"
    once "$work/bare$n" bare "$n"
  done
  for who in zabro floor bare; do median "$work/$who$n"; done
done

value() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1"; }

echo "medians of $rounds rounds"
printf '%-26s %12s %8s %8s %12s %8s %8s %8s\n' "operation" "10 000" "× floor" "× bare" "100 000" "× floor" \
  "× bare" "growth"
row() {  # LABEL KEY UNIT DIVISOR: a zabro figure, its ratios to the floor and the list widget, its growth
  local label=$1 key=$2 unit=$3 div=$4
  awk -v l="$label" -v u="$unit" -v d="$div" \
    -v a="$(value zabro10000 "$key")" -v b="$(value zabro100000 "$key")" \
    -v fa="$(value floor10000 "$key")" -v fb="$(value floor100000 "$key")" \
    -v ba="$(value bare10000 "$key")" -v bb="$(value bare100000 "$key")" '
    function ratio(x, y) { return y == "" ? "" : sprintf("%.2f", x / y) }
    BEGIN {
      printf "%-26s %9.1f %-2s %8s %8s %9.1f %-2s %8s %8s %7.1fx\n", l, a / d, u, ratio(a, fa), ratio(a, ba),
        b / d, u, ratio(b, fb), ratio(b, bb), b / a }'
}
row "start-up, every hotkey on" startup_ms ms 1
row "Edit, then Cancel" edit_cancel_ms ms 1
row "Edit (rename), then OK" edit_ok_ms ms 1
row "New, then OK" new_ok_ms ms 1
row "Delete, then Yes" delete_ms ms 1
row "Reload" reload_ms ms 1
row "tray menu opens (first)" tray_open_ms ms 1
row "tray menu opens (again)" tray_open_again_ms ms 1
row "resident memory" rss_kib MB 1024
for who in floor bare; do
  label="floor (list view)"
  [ "$who" = bare ] && label="bare (list widget)"
  printf '%-30s %5.1f %-2s %17s %9.1f %-2s\n' "$label start-up" "$(value "${who}10000" startup_ms)" ms "" \
    "$(value "${who}100000" startup_ms)" ms
  printf '%-30s %5.1f %-2s %17s %9.1f %-2s\n' "$label memory" \
    "$(awk -v v="$(value "${who}10000" rss_kib)" 'BEGIN { print v / 1024 }')" MB "" \
    "$(awk -v v="$(value "${who}100000" rss_kib)" 'BEGIN { print v / 1024 }')" MB
done
