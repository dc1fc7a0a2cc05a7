#!/usr/bin/env bash
# The program in its window on a virtual X display: F12 saves a picture of the main menu
# (TARVO001.PNG, the text screen at 640 x 400) and says so in the title bar; Enter at the
# main menu shows the pattern plot, whose picture (640 x 480 in the default mode) must not
# be blank. Both fill the same 4:3 area of the window, scaled by whole numbers without smoothing.
# "P" then prints the plot to the file named by TARVO_LPT1 (an EPS8 dump of mode 12).
set -euo pipefail
tarvo="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# "summary PNG" prints "width height colours others" of a PNG: its size, the number of
# distinct colours and how many pixels differ from the most common colour.
# "window PNG SCREEN X Y W H" compares what the X screen (the XWD file Xvfb keeps of it)
# shows in the window's W x H area at X, Y with the picture: it prints "W H colours
# matching%", where matching% is the share of window pixels equal to the picture pixel
# that nearest-neighbour scaling of the whole picture to W x H samples.
cat > pictures.py <<'PY'
import struct, sys, zlib
from collections import Counter

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, packed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), "not 8-bit RGB"
        elif kind == b"IDAT":
            packed += body
        at += 12 + length
    raw = zlib.decompress(packed)
    stride, bpp = 3 * width, 3
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride if kind else 0):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + left) & 255
            elif kind == 2: line[i] = (line[i] + up) & 255
            elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([bytes(line[i:i + 3]) for i in range(0, stride, 3)])
        previous = line
    return width, height, rows

def read_xwd(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits, bytes_per_line, colours = header[11], header[12], header[19]
    assert bits == 32, "expected 32 bits a pixel"
    little = header[7] == 0  # byte order LSBFirst
    at = header_size + 12 * colours
    def pixel(x, y):
        b = data[at + y * bytes_per_line + 4 * x:at + y * bytes_per_line + 4 * x + 4]
        blue, green, red = (b[0], b[1], b[2]) if little else (b[3], b[2], b[1])
        return bytes((red, green, blue))
    return width, height, pixel

if sys.argv[1] == "summary":
    width, height, rows = read_png(sys.argv[2])
    counts = Counter(p for row in rows for p in row)
    print(width, height, len(counts), width * height - counts.most_common(1)[0][1])
else:
    width, height, rows = read_png(sys.argv[2])
    _, _, pixel = read_xwd(sys.argv[3])
    x0, y0, w, h = map(int, sys.argv[4:8])
    colours, matching = set(), 0
    for dy in range(h):
        sy = (2 * dy + 1) * height // (2 * h)
        for dx in range(w):
            shown = pixel(x0 + dx, y0 + dy)
            colours.add(shown)
            matching += shown == rows[sy][(2 * dx + 1) * width // (2 * w)]
    print(w, h, len(colours), 100 * matching // (w * h))
PY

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
  python3 pictures.py summary "$1"
}
# What the window shows of picture $1: the whole 4:3 area of the default 1280 x 960
# window, sampled from the picture by whole numbers (nearest pixels, no smoothing: at
# most the screen's 16 colours).
window_shows() {
  sleep 0.3
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local shown
  shown=$(python3 pictures.py window "$1" "$FRAMEBUFFER/Xvfb_screen0" "$X" "$Y" "$WIDTH" "$HEIGHT")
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
