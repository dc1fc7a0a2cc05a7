#!/usr/bin/env bash
# The program in its window on a virtual X display: F12 saves a picture of the main menu
# (TARVO001.PNG, the text screen at 640 x 400) and says so in the title bar; Enter at the
# main menu shows the pattern plot, whose picture (640 x 480 in the default mode) must not
# be blank. Both fill the same 4:3 area of the window, scaled by whole numbers without smoothing.
# "P" then prints the plot to the file named by TARVO_LPT1 (an EPS8 dump of mode 12).
set -euo pipefail
tarvo="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export pictures="$here/pictures.py"


cat > session.sh <<'INNER'
set -euo pipefail
unset VDSCR  # the default graphics mode, 640 x 480
TARVO_LPT1="$PWD/PAPER.PRN" SDL_AUDIODRIVER=dummy "$1" --window &
pid=$!
window=$(timeout 20 xdotool search --sync --name '^TARVO$' | head -1)
sleep 1
xdotool mousemove --window "$window" 50 50 windowfocus --sync "$window"
sleep 0.3

# Presses F12 and waits for the picture file $1; prints its summary.
picture() {
  xdotool key F12
  for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.1; done
  [ -s "$1" ] || { echo "F12 wrote no $1" >&2; return 1; }
  sleep 0.2  # the file is written in one go; let the title catch up too
  python3 "$pictures" summary "$1"
}
# What the window shows of picture $1: the whole 4:3 area of the default 1280 x 960
# window, sampled from the picture by whole numbers (nearest pixels, no smoothing: at
# most the screen's 16 colours).
window_shows() {
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local shown
  shown=$(python3 "$pictures" window "$1" "$FRAMEBUFFER/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT")
  echo "window shows $1 as: $shown (width height colours matching%)"
  read -r w h c m <<< "$shown"
  [ "$w $h" = "1280 960" ] || { echo "the window is $w x $h, not 1280 x 960"; return 1; }
  [ "$c" -le 16 ] || { echo "the window shows $c colours: smoothed"; return 1; }
  [ "$m" -ge 97 ] || { echo "only $m% of the window matches the picture"; return 1; }
}
# Not blank: more than one colour and a fair number of pixels that are not background.
not_blank() {
  local colours="$3" others="$4"
  [ "$colours" -ge 2 ] && [ "$others" -ge 500 ]
}

summary=$(picture TARVO001.PNG)
read -r width height colours others <<< "$summary"
title=$(xdotool getwindowname "$window")
case "$title" in
  *TARVO001.PNG*) ;;
  *) echo "the title does not name the picture: $title"; exit 1 ;;
esac
[ "$width $height" = "640 400" ] || { echo "main menu picture is $width x $height"; exit 1; }
not_blank "$width" "$height" "$colours" "$others" ||
  { echo "main menu picture is blank ($colours colours, $others others)"; exit 1; }
window_shows TARVO001.PNG

xdotool key Return
number=2
result=""
for _ in $(seq 30); do
  sleep 0.7
  name=$(printf 'TARVO%03d.PNG' "$number")
  number=$((number + 1))
  summary=$(picture "$name")
  read -r width height colours others <<< "$summary"
  if [ "$width $height" != "640 400" ]; then result=graphics; break; fi
done
[ "$result" = graphics ] || { echo "Enter at the main menu showed no plot"; exit 1; }
[ "$width $height" = "640 480" ] || { echo "plot picture is $width x $height"; exit 1; }
not_blank "$width" "$height" "$colours" "$others" ||
  { echo "plot picture is blank ($colours colours, $others others)"; exit 1; }
echo "plot picture $name: $width x $height, $colours colours"
window_shows "$name"

# EPS8 in mode 12: 4 CR LF, 54 passes of 649 bytes, the form feed.
xdotool key p
expected=$((8 + 54 * 649 + 1))
for _ in $(seq 100); do
  [ -f PAPER.PRN ] && [ "$(stat -c %s PAPER.PRN)" -ge "$expected" ] && break
  sleep 0.1
done
[ -f PAPER.PRN ] || { echo "P printed nothing"; exit 1; }
size=$(stat -c %s PAPER.PRN)
[ "$size" -eq "$expected" ] || { echo "the printed plot has $size bytes, not $expected"; exit 1; }
echo "printed plot: $size bytes"

# A close request (SDL turns SIGTERM into one) ends the program from any screen.
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "the program did not end"; kill -KILL "$pid"; exit 1; fi
wait "$pid" || true
INNER
mkdir framebuffer
FRAMEBUFFER="$work/framebuffer" xvfb-run -a -s "-screen 0 1280x1024x24 -fbdir $work/framebuffer" \
  bash session.sh "$tarvo"
echo "window pictures passed"
