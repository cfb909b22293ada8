#!/usr/bin/env bash
# Installs the build into an empty DESTDIR and checks the tree as a desktop
# user gets it: exactly the program, its desktop entry, the icon in three
# sizes, the manual page, the README and the licence; the installed program
# answers --version; the icons are PNG pictures of their folder's size; the
# desktop entry is valid, names the installed icon, and its command starts
# the program in the home folder.
set -euo pipefail
build="$1"
source="$2"
dir="$(mktemp -d /tmp/cwinstXXXXXX)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "installed tree: $*"; exit 1; }

root="$dir/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expected="usr/bin/cutweaver
usr/share/applications/cutweaver.desktop
usr/share/doc/cutweaver/LICENSE
usr/share/doc/cutweaver/README.md
usr/share/icons/hicolor/256x256/apps/cutweaver.png
usr/share/icons/hicolor/32x32/apps/cutweaver.png
usr/share/icons/hicolor/64x64/apps/cutweaver.png
usr/share/man/man1/cutweaver.1"
actual="$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)"
[ "$actual" = "$expected" ] || { echo "$actual"; fail "the installed files differ from the list"; }

exe="$root/usr/bin/cutweaver"
[ -x "$exe" ] || fail "the program is not executable"
version="$("$exe" --version)" || fail "the installed program did not answer --version"
[ "$version" = "$("$build/cutweaver" --version)" ] || fail "the installed program says $version"
cmp -s "$root/usr/share/doc/cutweaver/README.md" "$source/README.md" || fail "README.md differs"
cmp -s "$root/usr/share/doc/cutweaver/LICENSE" "$source/LICENSE" || fail "LICENSE differs"
grep -q "^MIT License" "$source/LICENSE" || fail "LICENSE is not the MIT licence"

# The PNG signature, then the width and height of the IHDR chunk.
for size in 32 64 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/cutweaver.png"
  [ "$(od -An -tx1 -N8 "$icon" | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is no PNG"
  got="$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

entry="$root/usr/share/applications/cutweaver.desktop"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Icon)" = cutweaver ] || fail "the entry's icon is $(value Icon)"
[ "$(value Type)" = Application ] || fail "the entry is no application"

# The entry's command, run headless from another folder, starts in $HOME:
# the first start creates CWV.CFG there and nowhere else.
read -r -a command <<<"$(value Exec)"
[ "${command[0]}" = cutweaver ] || fail "the entry runs ${command[0]}"
mkdir "$dir/home" "$dir/elsewhere"
: >"$dir/empty.txt"
(cd "$dir/elsewhere" && HOME="$dir/home" "$exe" "${command[@]:1}" \
  --headless --script "$dir/empty.txt") || fail "the entry's command failed"
[ -f "$dir/home/CWV.CFG" ] || fail "the entry's command did not start in the home folder"
[ ! -e "$dir/elsewhere/CWV.CFG" ] || fail "the entry's command started in the current folder"

if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
else
  echo "desktop-file-validate is not installed (package desktop-file-utils): the entry was not validated"
  exit 77
fi
