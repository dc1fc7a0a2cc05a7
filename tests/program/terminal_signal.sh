#!/usr/bin/env bash
# SIGTERM in the terminal saves the LAST file and restores the terminal.
set -euo pipefail
tarvo="$1"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helpers.bash"

tmux -L "$socket" new-session -d -s main -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY '$tarvo' --terminal & echo \$! > pid; wait; stty -a | grep -o ' icanon' > modes; echo program-ended; sleep 30"
wait_for "QUit"
tmux -L "$socket" send-keys -t main "TI" && wait_for "Title (30"
tmux -L "$socket" send-keys -t main "Signalled" Enter && wait_for "TITLE:                 Signalled"
kill -TERM "$(cat pid)"
wait_for "program-ended"
[ -f LAST.VD ] || { echo "no LAST.VD after SIGTERM"; exit 1; }
grep -q "Signalled" LAST.VD
grep -q "icanon" modes || { echo "terminal left in raw mode"; exit 1; }
echo "signal run passed"
