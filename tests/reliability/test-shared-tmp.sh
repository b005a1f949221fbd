#!/usr/bin/env bash
# The lock and the socket without a private runtime folder: another user's files in the shared
# temporary folder neither keep Zabro from starting nor receive what a later start hands over;
# where the folder of Zabro's own is taken, it runs without the single instance and says so.
. "${ZABRO_E2E_LIB:?}"

[ "$(id -u)" = 0 ] || { echo "SKIP: needs root to act as a second user"; exit 0; }
cd "$work" || exit 1
chmod 755 "$work"
unset XDG_RUNTIME_DIR
export TMPDIR="$work/tmp"
mkdir -m 1777 "$TMPDIR"
own="$TMPDIR/zabro-$(id -u)"
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c "$1"; }
file=$(hotkey_file false "$(hotkey A $((0xC041)) a)")

step "another user's lock and socket names in the shared folder"
# Qt's own fallback folder taken too, so that nothing but Zabro's own check keeps it out of /tmp.
as_nobody "mkdir -m 700 '$TMPDIR/runtime-$(id -un)'" || fail "nobody could not plant the runtime folder"
display=$(echo "$DISPLAY" | tr -c 'A-Za-z0-9.\n-' _)
for name in "zabro-$(id -u)-x11$display.lock" "zabro-$(id -u)-x11$display"; do
  as_nobody "echo 1 > '$TMPDIR/$name'" || fail "nobody could not plant $name"
done
start_zabro "$file"
[ -d "$own" ] && [ "$(stat -c '%a %u' "$own")" = "700 $(id -u)" ] || fail "no private folder of zabro's own"
[ -S "$(ls "$own"/zabro-*-x11* | grep -v '\.lock$' | head -n 1)" ] || fail "no socket in $own"
# A second start hands its request to the first and ends with 0.
"$ZABRO" >"$work/second.log" 2>&1 || fail "the second start failed: $(cat "$work/second.log")"
kill -TERM "$zabro_pid"
wait "$zabro_pid"
zabro_pid=

step "the folder of zabro's own planted by another user"
rm -rf "$own"
as_nobody "mkdir -m 700 '$own'" || fail "nobody could not plant the folder"
start_zabro "$file"
grep -q "running without the single instance" "$work/zabro.log" ||
  fail "no line about the single instance: $(cat "$work/zabro.log")"
[ "$(grep -c 'single instance' "$work/zabro.log")" = 1 ] || fail "more than one line"
kill -TERM "$zabro_pid"
wait "$zabro_pid"
status=$?
zabro_pid=
[ "$status" -eq 0 ] || fail "zabro ended with status $status"
echo PASS
