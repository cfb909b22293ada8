#!/usr/bin/env bash
# Builds the Debian package from the finished build and checks it: its name,
# its files (those of the installed tree, under /usr), and a Depends line
# that dpkg-shlibdeps worked out, naming the libraries the program links
# with, plus the console font, and no development package.
set -euo pipefail
build="$1"
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: the package was not built"; exit 77; }
done
dir="$(mktemp -d /tmp/cwdebXXXXXX)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "debian package: $*"; exit 1; }

(cd "$dir" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dir/out" >"$dir/cpack.log" 2>&1) ||
  { cat "$dir/cpack.log"; fail "cpack failed"; }
shopt -s nullglob
packages=("$dir"/out/cutweaver_*.deb)
[ ${#packages[@]} = 1 ] || { ls "$dir/out"; fail "not one cutweaver_*.deb"; }
deb="${packages[0]}"

[ "$(dpkg-deb -f "$deb" Package)" = cutweaver ] || fail "the package is $(dpkg-deb -f "$deb" Package)"
files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./||' | LC_ALL=C sort)"
expected="usr/bin/cutweaver
usr/share/applications/cutweaver.desktop
usr/share/doc/cutweaver/LICENSE
usr/share/doc/cutweaver/README.md
usr/share/icons/hicolor/256x256/apps/cutweaver.png
usr/share/icons/hicolor/32x32/apps/cutweaver.png
usr/share/icons/hicolor/64x64/apps/cutweaver.png
usr/share/man/man1/cutweaver.1"
[ "$files" = "$expected" ] || { echo "$files"; fail "the package's files differ from the list"; }

# The package holding a library file; with /lib merged into /usr the file
# may be listed under either name. (Whole outputs are read, never cut short
# by head, so no command in a pipe dies of a closed pipe.)
owner_of() {
  local real candidate found
  real="$(readlink -f "$1")"
  for candidate in "$real" "$1" "${real#/usr}" "/usr${1#/usr}"; do
    if found="$(dpkg -S "$candidate" 2>/dev/null)"; then
      found="${found%%$'\n'*}"
      echo "${found%%:*}"
      return
    fi
  done
}

depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# The package names of the Depends line, one a line, without their versions.
names="$(tr ',' '\n' <<<"$depends" | awk '{print $1}')"
# Each library the program needs, as the package that holds it.
for library in libSDL2-2.0.so libpng16.so libz.so libstdc++.so libc.so; do
  file="$(ldd "$build/cutweaver" | awk -v l="$library" 'index($1, l) == 1 && !f {print $3; f = 1}')"
  [ -n "$file" ] || fail "the program does not link $library"
  owner="$(owner_of "$file")"
  [ -n "$owner" ] || fail "no package holds $file"
  grep -qxF "$owner" <<<"$names" || fail "Depends lacks $owner (for $library)"
done
grep -qx console-setup-linux <<<"$names" || fail "Depends lacks the console font"
! grep -q -- "-dev$" <<<"$names" || fail "Depends names a development package"
