#!/usr/bin/env bash
# The program in a real terminal (tmux, 80 x 25): the menu appears without a notice, a
# two-letter command needs no Enter, QU writes LAST.VD and leaves the farewell line.
set -euo pipefail
tarvo="$1"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helpers.bash"

tmux -L "$socket" new-session -d -s main -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY '$tarvo' --terminal; echo program-ended; sleep 30"
wait_for "TARVO  ver. 3.05N"
wait_for "QUit"
if screen | grep -q "unable to run a graphics plot"; then echo "unexpected notice"; exit 1; fi
screen | grep -qF "FREQUENCY:             299.7925 MHz. (wavelength = 1 m.)"

tmux -L "$socket" send-keys -t main "TI"
wait_for "Title (30 characters maximum):"
tmux -L "$socket" send-keys -t main "Loop" Enter
wait_for "TITLE:                 Loop"

tmux -L "$socket" send-keys -t main Escape   # a lone ESC at the command prompt is ignored
sleep 0.3
tmux -L "$socket" send-keys -t main "QU"
wait_for "program-ended"
screen | grep -qF "    Thanks for choosing TARVO!"  # the pane drops trailing blanks
# Two empty lines follow the farewell line before the next output.
after=$(screen | grep -A3 -F "Thanks for choosing TARVO!" | tail -n +2 | tr '\n' '|')
[ "$after" = "||program-ended|" ] || { echo "after the farewell: $after"; screen; exit 1; }
size=$(stat -c %s LAST.VD)
[ "$size" -eq 510 ] || { echo "LAST.VD has $size bytes"; exit 1; }
[ "$(stat -c %s TARVO.CFG)" -eq 1024 ]
echo "terminal run passed"
