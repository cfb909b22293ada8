#!/usr/bin/env bash
# The manual page renders without a warning and names every option the
# program's --help lists, so the two cannot drift apart.
set -euo pipefail
exe="$1"
page="$2"
dir="$(mktemp -d /tmp/cwmanXXXXXX)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "manual page: $*"; exit 1; }

command -v groff >/dev/null 2>&1 || { echo "groff is not installed: the page was not checked"; exit 77; }
LC_ALL=C groff -man -ww -z "$page" 2>"$dir/groff.err" || fail "groff failed"
[ ! -s "$dir/groff.err" ] || { cat "$dir/groff.err"; fail "groff warned"; }
if command -v man >/dev/null 2>&1; then
  LC_ALL=C MANWIDTH=80 man --warnings -l "$page" >"$dir/page.txt" 2>"$dir/man.err" || fail "man -l failed"
  [ ! -s "$dir/man.err" ] || { cat "$dir/man.err"; fail "man -l warned"; }
else
  LC_ALL=C groff -man -Tascii -P-cbou "$page" >"$dir/page.txt" 2>/dev/null
fi
# Overstruck bold and underlined letters as plain text.
sed -e 's/.\x08//g' "$dir/page.txt" >"$dir/plain.txt"

"$exe" --help >"$dir/help.txt"
options="$(grep -o -- '--[a-z][a-z-]*' "$dir/help.txt" | sort -u)"
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
  grep -q -e "$option" "$dir/plain.txt" || fail "the page lacks $option"
  # Each option that begins a line of --help has a paragraph of its own.
  if grep -q -e "^  $option\b" "$dir/help.txt"; then
    grep -q -E "^       $option( |$)" "$dir/plain.txt" || fail "$option has no paragraph"
  fi
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "DRIVES AND FILE NAMES" "HEADLESS SCRIPTS" \
  "DRAWING TEXT" "BATCH COMMANDS" FILES; do
  grep -qx "$section" "$dir/plain.txt" || fail "the page has no section $section"
done
