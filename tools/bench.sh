#!/usr/bin/env bash
# Builds the optimised launcher with the benchmarks and runs them: the micro
# benchmarks, then the terminal benchmark against dialog.
# Usage: tools/bench.sh [runs of the terminal benchmark, default 15]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" g++ cmake ninja-build libncurses-dev libbenchmark-dev dialog whiptail
cd "$here"
cmake --preset bench >/dev/null
cmake --build --preset bench
echo "=== micro benchmarks"
"$here/build/bench/bench/micro_bench"
echo "=== terminal benchmark"
"$here/build/bench/bench/terminal_bench" "$here/build/bench/battlebroker" \
  "$here/build/bench/bench/liballoc_counter.so" "${1:-15}"
