#!/usr/bin/env bash
# The programs as Explorer and a console see them: zabro.exe a GUI program (no console window),
# zabro-file.exe a console one, both with their icon and version information; --help of each
# describes Windows.
. "$(dirname "$0")/lib.sh"

probe() { wine "$(winpath "$ZABRO_WIN_DIR/zabro-wine-probe.exe")" "$@" 2>/dev/null | tr -d '\r'; }

step "the PE files: subsystem, icon, version information"
zabro_info=$(probe peinfo "$(winpath "$ZABRO_WIN_DIR/zabro.exe")")
file_info=$(probe peinfo "$(winpath "$ZABRO_WIN_DIR/zabro-file.exe")")
version=$("$ZABRO" --version | cut -d ' ' -f 2)
expect_line() {  # expect_line TEXT LINE WHAT
  printf '%s\n' "$1" | grep -qxF "$2" || fail "$3: no line \"$2\" in: $(printf '%s' "$1" | tr '\n' ' ')"
}
expect_line "$zabro_info" "subsystem=2" "zabro.exe is no GUI program"
expect_line "$file_info" "subsystem=3" "zabro-file.exe is no console program"
for info in "$zabro_info" "$file_info"; do
  expect_line "$info" "FileVersion=$version" "the version"
  expect_line "$info" "ProductName=Zabro" "the product name"
  [ "$(printf '%s\n' "$info" | sed -n 's/^icons=//p')" -ge 1 ] || fail "no icon: $info"
done
expect_line "$zabro_info" "OriginalFilename=zabro.exe" "zabro.exe's name"
expect_line "$file_info" "OriginalFilename=zabro-file.exe" "zabro-file.exe's name"

step "--help describes Windows"
for exe in zabro.exe zabro-file.exe; do
  wine "$(winpath "$ZABRO_WIN_DIR/$exe")" --help >"$work/$exe.help" 2>&1 || fail "$exe --help failed"
  tr -d '\r' <"$work/$exe.help" >"$work/$exe.txt"
  [ -s "$work/$exe.txt" ] || fail "$exe --help printed nothing"
  ! grep -nE 'XDG_|~/\.config|gedit' "$work/$exe.txt" || fail "$exe --help speaks of Linux"
done
grep -qF '%APPDATA%\zabro' "$work/zabro.exe.txt" || fail "zabro --help does not say where the default file lives"
grep -qF 'One Zabro runs per user' "$work/zabro.exe.txt" || fail "zabro --help does not say one Zabro per user"
grep -qF '"notepad"' "$work/zabro-file.exe.txt" || fail "zabro-file --help has no Windows example"
echo PASS
