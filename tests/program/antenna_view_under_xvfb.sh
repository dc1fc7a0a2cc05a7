#!/usr/bin/env bash
# The antenna view in the program's window on a virtual X display: a three-element Yagi
# is typed into the wires editor (its source put on the middle element), <RET> computes
# currents and pattern, VA opens the view and T adds the pattern; F12 then saves a
# picture of the view, which must show the wires, the current curves and the pattern in
# their colours. The picture is kept as antenna_view.png when TARVO_KEEP_PICTURES names
# a directory.
set -euo pipefail
tarvo="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > session.sh <<'INNER'
set -euo pipefail
unset VDSCR  # the default graphics mode, 640 x 480
SDL_AUDIODRIVER=dummy "$1" --window &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^TARVO$' | head -1)
sleep 1
xdotool mousemove --window "$window" 50 50 windowfocus --sync "$window"
sleep 0.3
keys() { xdotool key --delay 80 "$@"; sleep 0.3; }
text() { xdotool type --delay 60 -- "$1"; sleep 0.2; }
# One wire: end 1, end 2 and the segment count, from the wires menu.
wire() {
  text "$1"
  text "$2"; keys Return Right
  text "$3"; keys Return Right Right
  text "11"; keys Return Escape
}

text "WI"
wire 1 "-0.2,-0.255,0.5" "-0.2,0.255,0.5"
wire 2 "0,-0.237,0.5" "0,0.237,0.5"
text "A"; text "1"; keys Return
wire 3 "0.15,-0.22,0.5" "0.15,0.22,0.5"
keys Escape        # leaving: the source is on an open end now (message 103)
keys space         # the sources editor follows
text "1"; text "2,50"; keys Return Escape Escape Escape
keys Return        # <RET>: currents and the pattern, shown as the plot
sleep 3
keys Escape
text "VA"
sleep 0.5
text "T"
sleep 0.5
xdotool key F12
for _ in $(seq 100); do [ -s TARVO001.PNG ] && break; sleep 0.1; done
[ -s TARVO001.PNG ] || { echo "F12 wrote no picture"; exit 1; }
sleep 0.3
xdotool key Escape
sleep 0.3
xdotool type --delay 60 "EX"
sleep 0.3
xdotool key y
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end"; kill -KILL "$pid"; exit 1; fi
wait "$pid" || true
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash session.sh "$tarvo"

# Wires 7 (AAAAAA, partly under the segment dots 10, 55FF55), currents 5 (AA00AA),
# pattern and border 15 (FFFFFF), axes 12 (FF5555).
read -r width height wires dots currents white axes <<< \
  "$(python3 "$here/pictures.py" colours TARVO001.PNG AAAAAA 55FF55 AA00AA FFFFFF FF5555)"
if [ -n "${TARVO_KEEP_PICTURES:-}" ]; then cp TARVO001.PNG "$TARVO_KEEP_PICTURES/antenna_view.png"; fi
[ "$width $height" = "640 480" ] || { echo "the view picture is $width x $height"; exit 1; }
[ "$wires" -ge 100 ] || { echo "too few wire pixels: $wires"; exit 1; }
[ "$dots" -ge 100 ] || { echo "too few segment dot pixels: $dots"; exit 1; }
[ "$currents" -ge 150 ] || { echo "too few current pixels: $currents"; exit 1; }
[ "$axes" -ge 100 ] || { echo "too few axis pixels: $axes"; exit 1; }
# The border alone is about 1800 pixels and the text some thousands; the pattern adds more.
[ "$white" -ge 4000 ] || { echo "too few pattern and text pixels: $white"; exit 1; }
echo "antenna view picture: $wires wire, $dots dot, $currents current, $white white, $axes axis pixels"
