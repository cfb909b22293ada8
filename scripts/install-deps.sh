#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Cutweaver
# need, leaving alone what is already there. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config   # the build
  libsdl2-dev                        # the window, input and sound
  zlib1g-dev                         # reading the console font
  libpng-dev                         # screenshots
  libgtest-dev                       # the tests
  libbenchmark-dev                   # the benchmarks
  console-setup-linux                # the VGA 8x8 console font
  linuxcnc-uspace                    # rs274, which checks the NC programs in the tests
  clang libclang-rt-14-dev           # the fuzz targets (libFuzzer)
  hp2xx                              # the plotter emulator the extended import is compared with
  desktop-file-utils                 # desktop-file-validate, for the desktop entry's test
  man-db dpkg-dev file               # man -l, dpkg-shlibdeps and file, for the manual page and the package
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "Please install these packages as root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
