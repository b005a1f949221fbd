#!/usr/bin/env bash
# Every project symbol an archive leaves undefined must be defined in that archive or in one of
# the project libraries it links (directly or through them): a lower library reaches a higher
# one only through an interface the higher one installs, never through a declaration whose body
# lives above it.
#   check-link-seams.sh MANIFEST   (one line per library: its archive, then its linked archives)
set -euo pipefail
manifest=$1
nm=${NM:-nm}
work=$(mktemp -d "${TMPDIR:-/tmp}/zabro-seams.XXXXXX")
trap 'rm -rf "$work"' EXIT

# defined ARCHIVE: its global symbols that have a definition (weak ones included), sorted.
defined() {
  local out=$work/def-$(basename "$1")
  [ -f "$out" ] || "$nm" -g --defined-only --format=posix "$1" 2>/dev/null |
    awk 'NF >= 2 && length($2) == 1 { print $1 }' | sort -u >"$out"
  echo "$out"
}

archives=$(awk '{ print $1 }' "$manifest")
for archive in $archives; do
  [ -f "$archive" ] || { echo "link seams: $archive is missing; build first" >&2; exit 1; }
done
# shellcheck disable=SC2046
sort -u $(for archive in $archives; do defined "$archive"; done) >"$work/project"

status=0
while read -r archive deps; do
  [ -n "$archive" ] || continue
  # shellcheck disable=SC2046
  sort -u $(defined "$archive") $(for dep in $deps; do defined "$dep"; done) >"$work/reachable"
  "$nm" -u --format=posix "$archive" | awk 'NF >= 2 && $2 == "U" { print $1 }' | sort -u >"$work/undefined"
  missing=$(comm -12 "$work/undefined" "$work/project" | comm -23 - "$work/reachable")
  if [ -n "$missing" ]; then
    status=1
    echo "link seams: $(basename "$archive") uses project symbols of libraries it does not link:" >&2
    echo "$missing" | c++filt | sed 's/^/  /' >&2
  fi
done <"$manifest"
[ "$status" -eq 0 ] && echo "link seams: $(wc -l <"$manifest") libraries, each stands on what it links"
exit "$status"
