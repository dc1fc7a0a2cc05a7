#!/usr/bin/env bash
# The window starts and ends without a word on standard error, with SDL choosing its own
# audio driver: a machine without a sound device (as the test machines are) gets no
# lines of the sound library's complaints.
set -euo pipefail
tarvo="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > session.sh <<'INNER'
set -euo pipefail
env -u SDL_AUDIODRIVER "$1" --window 2>stderr.txt &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^TARVO$' | head -1)
sleep 1
xdotool mousemove --window "$window" 50 50 windowfocus --sync "$window"
sleep 0.3
xdotool type --delay 60 "QU"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end"; kill "$pid"; exit 1; fi
wait "$pid"
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash session.sh "$tarvo"
[ -f LAST.VD ] || { echo "the program did not end with QU"; exit 1; }
if [ -s stderr.txt ]; then echo "standard error was not empty:"; cat stderr.txt; exit 1; fi
echo "quiet window start passed"
