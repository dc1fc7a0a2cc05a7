#!/usr/bin/env bash
# A 400-pulse antenna in a real terminal with "ZB": SD hands it over, the launcher runs
# the real large-model program tarvo-zebu (found beside tarvo), shows its progress, and
# the restarted program shows the source data, with no key typed after the command.
set -euo pipefail
tarvo="$1"
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helpers.bash"
[ -x "$(dirname "$tarvo")/tarvo-zebu" ] || { echo "tarvo-zebu is not built beside tarvo"; exit 1; }
cp "$fixtures/FOUR400.VD" LAST.VD

tmux -L "$socket" new-session -d -s main -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY -u VDZBF '$tarvo' --terminal ZB; echo program-ended; sleep 30"
wait_for "Four dipoles, 400 pulses"
wait_for "/ Zebu option"
tmux -L "$socket" send-keys -t main "SD"
wait_for "Screen"
tmux -L "$socket" send-keys -t main "S"
wait_for "SOURCE DATA"
screen | grep -q "Impedance =" || { echo "no impedance line"; screen; exit 1; }
grep -q "^400 pulses on" '$ZBTEMP.LOG' || { echo "the log:"; cat '$ZBTEMP.LOG'; exit 1; }
[ -f '$ZBTEMP.I' ] && [ -f '$ZBTEMP.ZR' ] && [ -f '$ZBTEMP.ZR2' ]
tmux -L "$socket" send-keys -t main Escape
sleep 0.3
screen | grep -q "QUit" || tmux -L "$socket" send-keys -t main " "
wait_for "QUit"
tmux -L "$socket" send-keys -t main "QU"
wait_for "program-ended"
[ ! -f '$ZBTEMP.I' ] || { echo "exchange files left at exit"; exit 1; }
echo "large-model run passed"
