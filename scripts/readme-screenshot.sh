#!/usr/bin/env bash
# Makes docs/screenshot.png with the program's own headless mode: a fresh
# folder, the demo plot file imported through File, Import.
# Usage: bash scripts/readme-screenshot.sh [path/to/cutweaver]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
exe="${1:-$root/build/release/cutweaver}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cp "$root/tests/data/demo.plt" "$dir/DEMO.PLT"
cd "$dir"
printf 'key F\nkey I\nkey Ctrl+Y\ntype DEMO\nkey Enter\n' > session.txt
"$exe" --headless --script session.txt --screenshot "$root/docs/screenshot.png"
