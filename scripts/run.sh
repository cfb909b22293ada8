#!/usr/bin/env bash
# Installs what is missing, builds Cutweaver and starts it in a window,
# inside the scratch folder workspace/ that holds a demo plot file.
# Arguments are handed to the program (for example: GOSVGA 3).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

mkdir -p workspace
[ -f workspace/DEMO.PLT ] || cp tests/data/demo.plt workspace/DEMO.PLT
cd workspace
exec "$root/build/release/cutweaver" "$@"
