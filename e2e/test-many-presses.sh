#!/usr/bin/env bash
# No press is lost: a thousand presses at full speed start a thousand commands, whether the
# whole combination is pressed each time or Ctrl+Alt are held while the letter is tapped.
. "$(dirname "$0")/lib.sh"

file=$(hotkey_file false "$(hotkey One $((0xC000 | 0x41)) one)")
start_zabro "$file"
presses=1000
taps=$(yes a | head -n "$presses" | tr '\n' ' ')
combos=$(yes ctrl+alt+a | head -n "$presses" | tr '\n' ' ')

count_ones() { grep -cx one "$ran" 2>/dev/null || true; }
# Waits until the starts stop coming, then checks their number.
expect_ones() {
  local last=-1 now
  while now=$(count_ones); [ "$now" != "$last" ] && [ "$now" -lt "$presses" ]; do
    last=$now
    sleep 1
  done
  [ "$(count_ones)" -eq "$presses" ] || fail "$1: $presses presses started $(count_ones) commands"
}

step "the whole combination, $presses times"
: >"$ran"
# shellcheck disable=SC2086
xdotool key --delay 0 $combos
expect_ones "the whole combination"

step "Ctrl+Alt held, the letter tapped $presses times"
: >"$ran"
xdotool keydown ctrl alt
# shellcheck disable=SC2086
xdotool key --delay 0 $taps
xdotool keyup alt ctrl
expect_ones "the letter tapped"
zabro_running || fail "zabro ended"
echo PASS
