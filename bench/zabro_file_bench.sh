#!/usr/bin/env bash
# Times `zabro-file dump` on hotkey files of 10 000 and 100 000 hotkeys (two commands each).
# Goals: 100 000 hotkeys in under 0.5 s, and under 12 times the time for 10 000.
# Usage: bench/zabro_file_bench.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
build=${1:-build-bench}
tool="$build/tools/zabro-file"
[ -x "$tool" ] || { echo "zabro-file not built in $build" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_file() {  # COUNT OUT
  awk -v n="$1" 'BEGIN {
    printf "{\"minimizeAtStartup\": false, \"hotkeys\": [";
    for (i = 0; i < n; i++) {
      if (i) printf ",";
      printf "{\"name\": \"Hotkey %d\", \"shortcut\": %d, \"commands\": [", i, 49152 + 65 + i % 26;
      printf "{\"name\": \"edit\", \"commandLine\": \"gedit /home/user/notes-%d.txt\", \"execMode\": 0},", i;
      printf "{\"name\": \"term\", \"commandLine\": \"xterm -e top\", \"execMode\": 2}]}";
    }
    printf "]}\n";
  }' | "$tool" build - "$2"
}

best_seconds() {  # FILE: the best of five dumps
  local best="" start end t
  for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$tool" dump "$1" >/dev/null
    end=$(date +%s%N)
    t=$(( end - start ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

make_file 10000 "$work/10k.zbr"
make_file 100000 "$work/100k.zbr"
small=$(best_seconds "$work/10k.zbr")
large=$(best_seconds "$work/100k.zbr")
ratio=$(awk -v a="$large" -v b="$small" 'BEGIN { printf "%.1f", a / b }')
echo "zabro-file dump, 10000 hotkeys:  ${small} s"
echo "zabro-file dump, 100000 hotkeys: ${large} s (${ratio} x)"
awk -v a="$large" -v r="$ratio" 'BEGIN { ok = a < 0.5 && r < 12; print ok ? "goals met" : "GOALS MISSED"; exit !ok }'
