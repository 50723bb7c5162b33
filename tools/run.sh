#!/usr/bin/env bash
# Builds the launcher and starts it in a scratch game directory inside the
# build tree, where the demo driver and game programs stand in for the real ones.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" g++ cmake ninja-build libncurses-dev
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release
game="$here/build/release/game"
mkdir -p "$game"
for name in linkdrv.exe netdrv.exe TAVIR.EXE; do
  cp "$here/demo/stand-in.sh" "$game/$name"
done
cd "$game"
exec "$here/build/release/battlebroker" "$@"
