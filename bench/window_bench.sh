#!/usr/bin/env bash
# The window with 10 000 and 100 000 hotkeys against a bare Qt Widgets window holding the same
# number of list lines (and a tray icon), under a private Xvfb with openbox and trayer.
# Medians of three rounds; prints each figure, the ratio to the bare window where there is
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
rounds=${ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=xcb HOME="$work"

make_file() {  # COUNT OUT: hotkeys on 31 keys with 8 modifier sets, one command each
  awk -v n="$1" 'BEGIN {
    split("65 66 67 68 69 70 71 72 73 74 75 76 77 78 79 80 81 82 83 84 85 86 87 88 89 90 112 113 114 115 116", keys, " ");
    split("6 7 4 5 2 3 0 1", mods, " ");  # Ctrl+Alt with each set of the three bits flipped
    printf "{\"minimizeAtStartup\": false, \"hotkeys\": [";
    for (i = 0; i < n; i++) {
      key = keys[i % 31 + 1];
      shift = mods[int(i / 31) % 8 + 1] * 8192;
      if (i) printf ",";
      printf "{\"name\": \"Hotkey %d\", \"shortcut\": %d, \"commands\": [", i, shift + key;
      printf "{\"name\": \"run\", \"commandLine\": \"xterm -e top\", \"execMode\": 0}]}";
    }
    printf "]}\n";
  }' | "$tool" build - "$2"
}

run() {  # OUT ARGS...: one process per round, its lines appended to OUT
  local out=$1
  shift
  for _ in $(seq 1 "$rounds"); do
    BENCH_T0_NS=$(date +%s%N) "$program" "$@" >>"$out.raw" 2>>"$work/stderr" || {
      echo "bench-window $* failed" >&2
      cat "$work/stderr" >&2
      exit 1
    }
  done
  # The median of each figure.
  sort -k1,1 -k2,2n "$out.raw" | awk '{ v[$1] = v[$1] " " $2; c[$1]++ }
    END { for (k in v) { split(substr(v[k], 2), a, " "); print k, a[int((c[k] + 1) / 2)] } }' >"$out"
}

for n in 10000 100000; do
  make_file "$n" "$work/keys$n.zbr"
  run "$work/zabro$n" zabro "$work/keys$n.zbr" "$n"
  run "$work/bare$n" bare "$n"
done

value() { awk -v k="$2" '$1 == k { print $2 }' "$work/$1"; }

printf '%-26s %12s %9s %12s %9s %8s\n' "operation" "10 000" "× bare" "100 000" "× bare" "growth"
row() {  # LABEL KEY UNIT DIVISOR: a zabro figure, its ratio to the bare window, its growth
  local label=$1 key=$2 unit=$3 div=$4 a b ba bb
  a=$(value zabro10000 "$key"); b=$(value zabro100000 "$key")
  ba=$(value bare10000 "$key"); bb=$(value bare100000 "$key")
  awk -v l="$label" -v a="$a" -v b="$b" -v ba="$ba" -v bb="$bb" -v u="$unit" -v d="$div" 'BEGIN {
    ra = ba == "" ? "" : sprintf("%.2f", a / ba); rb = bb == "" ? "" : sprintf("%.2f", b / bb);
    printf "%-26s %9.1f %-2s %9s %9.1f %-2s %9s %7.1fx\n", l, a / d, u, ra, b / d, u, rb, b / a }'
}
row "start-up until idle" startup_ms ms 1
row "Edit, then Cancel" edit_cancel_ms ms 1
row "Edit (rename), then OK" edit_ok_ms ms 1
row "New, then OK" new_ok_ms ms 1
row "Delete, then Yes" delete_ms ms 1
row "Reload" reload_ms ms 1
row "tray menu opens (first)" tray_open_ms ms 1
row "tray menu opens (again)" tray_open_again_ms ms 1
row "resident memory" rss_kib MB 1024
printf '%-26s %9.1f %-2s %9s %9.1f %-2s\n' "bare window start-up" "$(value bare10000 startup_ms)" ms "" \
  "$(value bare100000 startup_ms)" ms
printf '%-26s %9.1f %-2s %9s %9.1f %-2s\n' "bare window memory" \
  "$(awk -v v="$(value bare10000 rss_kib)" 'BEGIN { print v / 1024 }')" MB "" \
  "$(awk -v v="$(value bare100000 rss_kib)" 'BEGIN { print v / 1024 }')" MB
