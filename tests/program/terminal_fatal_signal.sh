#!/usr/bin/env bash
# A fatal signal in the terminal gives the terminal back and still ends the program by
# that signal.
set -euo pipefail
tarvo="$1"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helpers.bash"

# A sanitizer's own SEGV handler would report instead of letting the signal end it.
asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"
tmux -L "$socket" new-session -d -s main -x 80 -y 25 \
  "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS='$asan' '$tarvo' --terminal & echo \$! > pid; wait \$!; echo \$? > status; stty -a | grep -o ' icanon' > modes; echo program-ended; sleep 30"
wait_for "QUit"
kill -SEGV "$(cat pid)"
wait_for "program-ended"
grep -q "icanon" modes || { echo "terminal left in raw mode"; exit 1; }
[ "$(cat status)" = 139 ] || { echo "ended with status $(cat status), not by SIGSEGV"; exit 1; }
echo "fatal signal run passed"
