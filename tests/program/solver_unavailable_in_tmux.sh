#!/usr/bin/env bash
# The program in a terminal under an address-space limit too small for OpenBLAS: the
# systems of the interactive program (up to 127 pulses) are factorised without it, so
# the currents are calculated all the same, with no message that they cannot be.
set -euo pipefail
tarvo="$(realpath "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helpers.bash"

# The sanitizers reserve terabytes of address space at start: no address-space limit can
# be tried there.
if ldd "$tarvo" | grep -q libasan || grep -q __asan_init "$tarvo"; then
  echo "sanitized build: skipped"
  exit 0
fi
command -v prlimit >/dev/null || { echo "prlimit (util-linux) is missing"; exit 1; }

cat >dipole.nec <<'DECK'
CM Dipole
CE
GW 1 21 0 -5.1 10 0 5.1 10 .001
GE 0
EX 0 1 11 0 1.0 0.0
FR 0 1 0 0 14.2 0
EN
DECK
"$tarvo" import-nec dipole.nec LAST.VD

tmux -L "$socket" new-session -d -s main -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY prlimit --as=150000000 '$tarvo' --terminal; echo program-ended; sleep 30"
wait_for "QUit"
tmux -L "$socket" send-keys -t main "SD"
wait_for "Output to Screen, Printer, or File"
tmux -L "$socket" send-keys -t main "S"
wait_for "Impedance ="
if screen | grep -q "cannot be calculated\|OpenBLAS"; then echo "the currents were refused"; screen; exit 1; fi
tmux -L "$socket" send-keys -t main Escape
wait_for "QUit"
tmux -L "$socket" send-keys -t main "QU"
wait_for "program-ended"
echo "solver without OpenBLAS: currents calculated"
