#!/usr/bin/env bash
# The command-line tool never opens a display: it may need the C and C++ run-time and Qt Core,
# nothing of a window system.
#   check-tool-libraries.sh PROGRAM
set -euo pipefail
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
others=$(echo "$needed" | grep -Ev '^(libc|libm|libstdc\+\+|libgcc_s|libQt6Core|ld-linux.*)\.so' || true)
if [ -n "$others" ]; then
  echo "$(basename "$1") needs libraries beyond Qt Core and the C run-time:" >&2
  echo "$others" | sed 's/^/  /' >&2
  exit 1
fi
echo "$(basename "$1") needs:" $needed
