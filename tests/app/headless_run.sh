#!/usr/bin/env bash
# Runs the program headless from the command line, as a user's script would,
# and checks the exit code, the screenshot's size and the events log.
set -euo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# The width and height of a PNG, from its header.
size_of() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

printf 'key a\nshot mid.png\nclick 200 100\n' > s.txt
"$exe" --headless --script s.txt --screenshot a.png --events ev.txt
[ "$(size_of a.png)" = "640x480" ] || { echo "a.png is $(size_of a.png)"; exit 1; }
[ "$(size_of mid.png)" = "640x480" ] || { echo "mid.png missing"; exit 1; }
grep -qx 'exit 0' ev.txt || { echo "no exit 0 in events"; cat ev.txt; exit 1; }

"$exe" GOSVGA 4 --headless --script s.txt --screenshot b.png
[ "$(size_of b.png)" = "1024x768" ] || { echo "b.png is $(size_of b.png)"; exit 1; }

# The program's own exit: the rest of the script is ignored.
printf 'key x\nkey a\n' > quit.txt
"$exe" --headless --script quit.txt --events ev2.txt
[ "$(tail -n1 ev2.txt)" = "exit 0" ] || { echo "bad events"; cat ev2.txt; exit 1; }

# A bad script is refused with a message naming the line.
printf 'key Nope\n' > bad.txt
if "$exe" --headless --script bad.txt 2> err.txt; then echo "bad script accepted"; exit 1; fi
grep -q 'line 1' err.txt || { cat err.txt; exit 1; }
echo "headless run: all checks passed"
