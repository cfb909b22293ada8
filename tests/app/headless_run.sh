#!/usr/bin/env bash
# Runs the program headless from the command line, as a user's script would:
# the first start in an empty folder creates CWV.CFG and shows the main
# screen, F then X leaves with exit code 0, GOSVGA 4 opens 1024 x 768, a
# CWV.CFG of the wrong size ends after one key and stays as it was, and the
# command line answers --help and --version, and --export writes an NC
# program or fails with exit code 1.
set -euo pipefail
exe="$1"
# A folder whose every part is a valid DOS name, so its DOS path is known.
dir="$(mktemp -d /tmp/cwXXXXXX)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
dosdir="C:$(pwd | tr '/' '\\' | tr '[:lower:]' '[:upper:]')"

fail() { echo "headless run: $*"; exit 1; }

# The width and height of a PNG, from its header.
size_of() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
# A length-prefixed text of CWV.CFG at an offset.
text_at() {
  local length
  length=$(od -An -tu1 -j"$1" -N1 CWV.CFG | tr -d ' ')
  dd if=CWV.CFG bs=1 skip=$(($1 + 1)) count="$length" 2>/dev/null
}
byte_at() { od -An -tu1 -j"$1" -N1 CWV.CFG | tr -d ' '; }

# The first start: nothing but the script in the folder, TEMP unset.
: > empty.txt
env -u TEMP "$exe" --headless --script empty.txt --screenshot first.png --events ev.txt
[ "$(stat -c %s CWV.CFG)" = 1531 ] || fail "CWV.CFG is $(stat -c %s CWV.CFG) bytes"
[ "$(text_at 0)" = "Version 2.0 Beta Demo" ] || fail "version text $(text_at 0)"
for offset in 64 145 226 388 469; do
  [ "$(text_at $offset)" = "$dosdir" ] || fail "path at $offset is $(text_at $offset), not $dosdir"
done
[ "$(text_at 307)" = "$dosdir\\" ] || fail "temporary path $(text_at 307)"
[ "$(byte_at 550)" = 1 ] || fail "showMoveLines is $(byte_at 550)"
[ "$(size_of first.png)" = "640x480" ] || fail "first.png is $(size_of first.png)"
[ "$(cat ev.txt)" = "exit 0" ] || { cat ev.txt; fail "events of the first start"; }
cp CWV.CFG created.cfg

# A key refused without a drawing beeps: the sign that the loop reads it.
printf 'key t\n' > t.txt
"$exe" --headless --script t.txt --events beep.txt
grep -qx 'tone 440 12' beep.txt || { cat beep.txt; fail "T did not beep"; }

# F then X ends the program: the T after them is never read.
printf 'key f\nkey x\nkey t\n' > quit.txt
"$exe" --headless --script quit.txt --events quit-ev.txt
[ "$(cat quit-ev.txt)" = "exit 0" ] || { cat quit-ev.txt; fail "F, X did not end the program"; }
cmp -s CWV.CFG created.cfg || fail "a start with a good CWV.CFG changed it"

# GOSVGA and its mode, in lower case too.
"$exe" GOSVGA 4 --headless --script empty.txt --screenshot svga.png
[ "$(size_of svga.png)" = "1024x768" ] || fail "svga.png is $(size_of svga.png)"
"$exe" gosvga 3 --headless --script empty.txt --screenshot svga3.png
[ "$(size_of svga3.png)" = "800x600" ] || fail "svga3.png is $(size_of svga3.png)"

# A CWV.CFG of the wrong size: its screen, one key, exit 0, the file as it was.
head -c 1530 created.cfg > CWV.CFG
cp CWV.CFG short.cfg
printf 'key a\nkey t\n' > bad.txt
"$exe" --headless --script bad.txt --events bad-ev.txt
[ "$(cat bad-ev.txt)" = "exit 0" ] || { cat bad-ev.txt; fail "the bad-configuration screen"; }
cmp -s CWV.CFG short.cfg || fail "the short CWV.CFG was changed"

# The command line's own answers.
[ "$("$exe" --version)" = "Cutweaver Version 2.0 Beta Demo" ] || fail "--version"
"$exe" --help > help.txt || fail "--help did not exit with 0"
grep -q -- '--version' help.txt || fail "--help does not list --version"
if "$exe" --no-such-option 2> err.txt; then fail "an unknown option was accepted"; fi

# The NC export from the command line: 0 and the program, 1 with a message
# and no file for a drawing the machine cannot run or a missing one.
printf 'colourUsed: 1 1 0 0 0 0 0 0 0\nplungeRate: 10\ncolourFeedrate: 0 20 0 0 0 0 0 0 0\nrapidDepth: 0.5\nrecordCount: 4\nrecords:\nP 1 1 0\nP 1 1 1\nP 2 1 1\nP 0 0 0\n' > part.txt
"$exe" --make part.txt PART.CWV || fail "--make of the export's drawing"
"$exe" --export PART.CWV PART.NC --units mm 2> err.txt || { cat err.txt; fail "--export did not exit with 0"; }
[ ! -s err.txt ] || { cat err.txt; fail "--export wrote to the standard error"; }
grep -q '^N[0-9]* G21 G90 G17 G40 G49 G80 G94$' PART.NC || { cat PART.NC; fail "the exported program"; }
sed 's/^plungeRate: 10$/plungeRate: 0/' part.txt > bad-part.txt
"$exe" --make bad-part.txt BAD.CWV || fail "--make of the refused drawing"
if "$exe" --export BAD.CWV BAD.NC 2> err.txt; then fail "a plunge rate of 0 was exported"; fi
grep -q 'plunge rate' err.txt || { cat err.txt; fail "the refusal's message"; }
[ ! -e BAD.NC ] || fail "a refused export left BAD.NC"
if "$exe" --export NONE.CWV NONE.NC 2> err.txt; then fail "a missing drawing was exported"; fi
[ -s err.txt ] || fail "no message for a missing drawing"
grep -q -- '--export' help.txt || fail "--help does not list --export"

# A bad script is refused with a message naming the line.
printf 'key Nope\n' > badscript.txt
if "$exe" --headless --script badscript.txt 2> err.txt; then fail "bad script accepted"; fi
grep -q 'line 1' err.txt || { cat err.txt; fail "the bad script's message"; }
echo "headless run: all checks passed"
