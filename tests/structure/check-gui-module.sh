#!/usr/bin/env bash
# zabro answers --activate, --help and --version without a display library: those live in the
# window program's module. The module's thread-local variables are in the static TLS block
# (no DTPMOD relocation): a block allocated per thread on first use is what
# LeakSanitizer's exit check sometimes misreads and crashes on.
#   check-gui-module.sh PROGRAM MODULE
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
display=$(echo "$needed" | grep -E '^lib(Qt6(Gui|Widgets|OpenGL|XcbQpa|WaylandClient)|xcb|X11|xkbcommon|wayland|GL)' || true)
if [ -n "$display" ]; then
  echo "$(basename "$1") needs display libraries:" $display >&2
  exit 1
fi
echo "$(basename "$1") needs:" $needed
dynamic=$(readelf -rW "$2" | grep -c 'DTPMOD' || true)
if [ "$dynamic" != 0 ]; then
  echo "$(basename "$2") has $dynamic thread-local variables of the dynamic model:" >&2
  readelf -rW "$2" | grep 'DTPMOD' >&2
  exit 1
fi
readelf -dW "$2" | grep -q 'NEEDED.*libQt6Widgets' || { echo "$(basename "$2") does not link Qt Widgets" >&2; exit 1; }
echo "$(basename "$2"): no dynamic thread-local storage"
