#!/usr/bin/env bash
# Builds and runs every test: the normal build, the build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a build by clang;
# warnings are errors in all three. Then shellcheck over the scripts, and
# clang-format over the sources, which must be as the house style has them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" g++ clang cmake ninja-build libncurses-dev ncurses-term libgtest-dev libgmock-dev tmux procps groff-base \
  mandoc dpkg dpkg-dev binutils lintian acl shellcheck strace screen clang-format
cd "$here"
for preset in default asan clang; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
echo "=== shellcheck"
shellcheck tools/*.sh tests/*.sh demo/*.sh .ci/run && echo "shellcheck: no findings"
echo "=== clang-format"
git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | xargs clang-format --dry-run -Werror &&
  echo "clang-format: every source as the house style has it"
