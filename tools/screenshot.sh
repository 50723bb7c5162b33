#!/usr/bin/env bash
# Makes the README's picture of the main window from the real program: the
# launcher in tmux, its pane captured with the colours, turned into HTML and
# rendered by headless Chromium. Writes docs/main-window.png.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh" g++ cmake ninja-build libncurses-dev tmux python3 chromium fonts-dejavu-core
cd "$here"
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
work=$(mktemp -d)
socket="bb-screenshot-$$"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "$here/build/release/battlebroker"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p | grep -q 'Battlebroker! v1.4' && break
  sleep 0.05
done
sleep 0.2
tmux -L "$socket" capture-pane -p -e > "$work/pane.txt"
tmux -L "$socket" send-keys Escape
python3 "$here/tools/pane_to_html.py" "$work/pane.txt" 80 25 > "$work/pane.html"
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(--no-sandbox)
chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/profile" "${sandbox[@]}" \
  --hide-scrollbars --window-size=770,467 --screenshot="$here/docs/main-window.png" "file://$work/pane.html" 2>/dev/null
echo "wrote docs/main-window.png"
