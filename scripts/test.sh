#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in the
# warning-clean build (-Werror) and under the address and undefined-
# behaviour sanitizers; then runs every fuzz target for a fixed number of
# runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/install-deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"

for preset in ci asan; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== fuzz targets"
bash scripts/fuzz.sh
