#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, the address
# and undefined-behaviour sanitizers) and runs each one, seeded from
# tests/data, with a fixed seed and a fixed number of runs, so that every
# run of this script tries the same inputs. Any crash, hang, leak or
# sanitizer report fails it; the input that caused it is kept under
# build/fuzz/findings/TARGET.
#
#   scripts/fuzz.sh                 the short run the test command makes
#   scripts/fuzz.sh --runs N        N runs per target
#   scripts/fuzz.sh --time S        S seconds per target, a random seed
#                                   (the long run; its corpus is kept in
#                                   build/fuzz/corpus/TARGET for the next)
#   scripts/fuzz.sh ... TARGET...   only these (plot_reader,
#                                   plot_reader_extended, drawing_file,
#                                   drawing_text, configuration, post_config)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

runs=""
seconds=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --time) seconds="$2"; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

# Runs per target in the short run: each takes well under a minute.
declare -A short_runs=(
  [plot_reader]=3000
  [plot_reader_extended]=3000
  [drawing_file]=1500
  [drawing_text]=30000
  [configuration]=400
  [post_config]=5000
)
# Where each target's seeds are.
declare -A seeds=(
  [plot_reader]="tests/data/corpus tests/data/malformed tests/data/fuzz/plot_reader"
  [plot_reader_extended]="tests/data/corpus tests/data/malformed tests/data/fuzz/plot_reader"
  [drawing_file]="tests/data/fuzz/drawing"
  [drawing_text]="tests/data/fuzz/drawing_text"
  [configuration]="tests/data/fuzz/configuration"
  [post_config]="tests/data/fuzz/post_config"
)
[ ${#targets[@]} -eq 0 ] && targets=(plot_reader plot_reader_extended drawing_file drawing_text
  configuration post_config)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"

failed=0
for target in "${targets[@]}"; do
  binary="build/fuzz/fuzz/${target}_fuzz"
  findings="build/fuzz/findings/$target"
  mkdir -p "$findings"
  if [ -n "$seconds" ]; then
    corpus="build/fuzz/corpus/$target"
    mkdir -p "$corpus"
    limit=(-max_total_time="$seconds")
  else
    # A fresh corpus each time, so the short run does not depend on the last.
    corpus="$(mktemp -d)"
    limit=(-runs="${runs:-${short_runs[$target]}}" -seed=1)
  fi
  existing=()
  for s in ${seeds[$target]}; do [ -d "$s" ] && existing+=("$s"); done
  echo "=== fuzz $target"
  # Plot files of the corpus are larger than the fuzzer needs: it takes
  # their first 8 KB.
  if ! "$binary" "${limit[@]}" -max_len=8192 -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "${existing[@]}" \
      >"$findings/log.txt" 2>&1; then
    echo "fuzz $target FAILED: see $findings/log.txt" >&2
    grep -E "ERROR|SUMMARY|fuzz:" "$findings/log.txt" | head -20 >&2 || true
    failed=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$findings/log.txt" || true
  fi
  [ -z "$seconds" ] && rm -rf "$corpus"
done
exit $failed
