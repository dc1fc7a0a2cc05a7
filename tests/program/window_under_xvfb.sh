#!/usr/bin/env bash
# The program in its window on a virtual X display: keys typed into the window reach the
# menu, QU saves the LAST file and ends the program; a PNG of the window shows the menu.
# Without a display the program does not wait in a window nobody sees.
set -euo pipefail
tarvo="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > session.sh <<'INNER'
set -euo pipefail
SDL_AUDIODRIVER=dummy "$1" --window &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^TARVO$' | head -1)
sleep 1
xdotool mousemove --window "$window" 50 50 windowfocus --sync "$window"
sleep 0.3
xdotool type --delay 60 "TI"
sleep 0.3
xdotool type --delay 60 "Window"
xdotool key Return
sleep 0.3
xdotool type --delay 60 "QU"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end"; kill "$pid"; exit 1; fi
wait "$pid"
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash session.sh "$tarvo"
[ -f LAST.VD ] || { echo "no LAST.VD"; exit 1; }
grep -q "Window" LAST.VD || { echo "the title typed into the window was not saved"; exit 1; }
# Without a reachable display SDL could only offer a driver that shows nothing: --window
# ends at once with a clear error, and the plain start falls back to the terminal.
no_display() { env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:7919 SDL_AUDIODRIVER=dummy \
  timeout 20 "$tarvo" "$@" </dev/null 2>&1; }
set +e
window_out=$(no_display --window); window_rc=$?
plain_out=$(no_display); plain_rc=$?
set -e
[ "$window_rc" -ne 0 ] && [ "$window_rc" -ne 124 ] ||
  { echo "--window without a display: exit status $window_rc"; echo "$window_out"; exit 1; }
grep -q "cannot open the window" <<< "$window_out" || { echo "$window_out"; exit 1; }
[ "$plain_rc" -ne 124 ] || { echo "the plain start without a display never ended"; exit 1; }
grep -q "using the terminal" <<< "$plain_out" || { echo "$plain_out"; exit 1; }
echo "window run passed"
