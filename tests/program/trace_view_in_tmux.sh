#!/usr/bin/env bash
# TraceView in a real terminal (tmux, 80 x 25, no graphics): with one saved trace in the
# directory the recall dialog comes first, then the TraceView menu; <RET> tabulates the
# stored trace with the numbers that were saved; QU leaves no LAST.VD behind.
set -euo pipefail
tarvo="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tmux_helpers.bash"
# 37 points at 14.2 MHz: total -0.05 dB per degree, H 3 dB and V 6 dB below.
cp "$here/../fuzz/corpus/trace_file/DIPOLE.VDT" .

tmux -L "$socket" new-session -d -s main -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY VDSCR=0 '$tarvo' --terminal TV; echo program-ended; sleep 30"
wait_for ".VDT, .F(#) files in current subdirectory:"
wait_for "Name of file to recall?"
screen | grep -qF "DIPOLE.VDT"

tmux -L "$socket" send-keys -t main "dipole" Enter
wait_for "PRIMARY TRACE FILE:"
screen | grep -qF "(Recall T)race   <RET> = Table"
screen | grep -qF "Seed dipole"

tmux -L "$socket" send-keys -t main Enter
wait_for "FAR-FIELD PATTERN DATA"
screen | grep -qF "Frequency = 14.2 MHz."
screen | grep -qF "0      -6.000    -3.000     0.000"
screen | grep -qF "30     -7.500    -4.500    -1.500"
screen | grep -qF "110   -11.500    -8.500    -5.500"

tmux -L "$socket" send-keys -t main Escape
wait_for "PRIMARY TRACE FILE:"
tmux -L "$socket" send-keys -t main "QU"
wait_for "program-ended"
screen | grep -qF "    Thanks for choosing TARVO!"
[ ! -e LAST.VD ] || { echo "TraceView wrote LAST.VD"; exit 1; }
echo "TraceView terminal run passed"
