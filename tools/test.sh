#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the build under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" g++ cmake ninja-build libncurses-dev ncurses-term libgtest-dev tmux procps groff-base dpkg binutils acl
cd "$here"
for preset in default asan; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
