#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (under ASan and UBSan) and
# runs each for a bounded time, from a copy of its corpus in the repository.
# Usage: tools/fuzz.sh [seconds per target, default 30]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
"$here/tools/deps.sh" clang libclang-rt-14-dev cmake ninja-build libncurses-dev
cd "$here"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in settings_file phone_book key_stream; do
  mkdir -p "$work/$target"
  cp "$here/tests/fuzz/corpus/$target/"* "$work/$target/"
  echo "=== $target, $seconds s"
  "$here/build/fuzz/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$here/build/fuzz/$target-" "$work/$target" 2>&1 |
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)|ERROR|property broken' || true
done
