#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, side by side, from its seeds and its kept corpus;
# prints a line of figures per target and fails when any target found a fault.
#   fuzz/run-fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build=$1
seconds=$2
targets=(hotkey_file_load read_object text2date text2time datums_suche split_command_line zabro_file_json)
src=$(cd "$(dirname "$0")" && pwd)

rm -rf "$build/seeds" && "$build/make_fuzz_seeds" "$build/seeds" || exit 1
mkdir -p "$build/logs" "$build/artifacts" "$build/tmp"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t"
  inputs=("$build/corpus/$t" "$build/seeds/$t")
  [ -d "$src/regressions/$t" ] && inputs+=("$src/regressions/$t")
  TMPDIR="$build/tmp" ASAN_OPTIONS=detect_leaks=1 \
    "$build/fuzz_$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "${inputs[@]}" > "$build/logs/$t.log" 2>&1 &
  pids+=($!)
done

status=0
printf '%-20s %12s %8s %10s %10s %s\n' target runs seconds exec/s peak-MB result
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  wait "${pids[$i]}"
  rc=$?
  log="$build/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ $rc -eq 0 ]; then result=ok; else result="FAULT (see $log)"; status=1; fi
  printf '%-20s %12s %8s %10s %10s %s\n' "$t" "${runs:--}" "${secs:--}" "${rate:--}" "${rss:--}" "$result"
done
exit $status
