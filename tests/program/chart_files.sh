#!/usr/bin/env bash
# The chart files of `tarvo run --plot`: every kind as SVG (parsed as XML, one stroked
# curve path per curve), PDF (one page) and PNG (of the asked size); the sweeps that
# cannot show everything say so and still draw. Everything happens in a directory of
# its own.
set -euo pipefail
tarvo="$(realpath "$1")"
decks="$(cd "$(dirname "${BASH_SOURCE[0]}")/../nec/decks" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$tarvo" import-nec "$decks/yagi.nec" YAGI.VD
kinds=pattern,swr,impedance,gain,smith
"$tarvo" run --freq=27:30:0.25 --plot=$kinds --plot-file=yagi.svg YAGI.VD >out.txt 2>err.txt
"$tarvo" run --freq=27:30:0.25 --plot=$kinds --plot-file=yagi.pdf YAGI.VD >out.txt 2>>err.txt
"$tarvo" run --freq=27:30:0.25 --plot=$kinds --plot-file=yagi.png --plot-size=800x500 YAGI.VD \
  >out.txt 2>>err.txt
# One kind: the file as named. The pattern of one frequency has its three fields.
"$tarvo" run --plot=pattern --plot-grid=linear --plot-file=one.svg YAGI.VD >out.txt 2>>err.txt
"$tarvo" run --plot=swr --plot-file=one.png YAGI.VD >out.txt 2>>err.txt

python3 - <<'PY'
import struct
import xml.etree.ElementTree as ET

def curve_paths(name):
    root = ET.parse(name).getroot()
    assert root.tag.endswith("svg"), name
    paths = [p for p in root.iter() if p.tag.endswith("path")]
    return sum(1 for p in paths if "stroke-width:2.6;" in p.get("style", ""))

# 13 frequencies: the pattern chart draws the total field of each.
expected = {"pattern": 13, "swr": 1, "impedance": 2, "gain": 2, "smith": 1}
for kind, curves in expected.items():
    got = curve_paths(f"yagi-{kind}.svg")
    assert got == curves, f"{kind}: {got} curve paths, {curves} curves"
    data = open(f"yagi-{kind}.svg", "rb").read()
    assert b"nan" not in data and b"inf" not in data, kind
    pdf = open(f"yagi-{kind}.pdf", "rb").read()
    assert pdf.startswith(b"%PDF-"), kind
    png = open(f"yagi-{kind}.png", "rb").read()
    assert png[:8] == b"\x89PNG\r\n\x1a\n", kind
    assert struct.unpack(">II", png[16:24]) == (800, 500), kind
assert curve_paths("one.svg") == 3, "total, horizontal and vertical"
png = open("one.png", "rb").read()
assert struct.unpack(">II", png[16:24]) == (1200, 900), "the default size"
PY
if command -v pdfinfo >/dev/null; then
  for kind in pattern swr impedance gain smith; do
    pages=$(pdfinfo "yagi-$kind.pdf" | awk '/^Pages:/ {print $2}')
    [ "$pages" = 1 ] || { echo "yagi-$kind.pdf has $pages pages"; exit 1; }
  done
fi

# One frequency: a point, no curve, and the reason on standard error.
"$tarvo" run --plot=swr,impedance --plot-file=point.svg YAGI.VD >out.txt 2>err.txt
grep -q "swr chart: One frequency: a point, no curve." err.txt ||
  { echo "no note for one frequency"; cat err.txt; exit 1; }
grep -q "impedance chart: One frequency: no X = 0 crossing can be found." err.txt ||
  { echo "no note on the crossing"; cat err.txt; exit 1; }
# X never crosses 0 below the resonance.
"$tarvo" run --freq=27:28:0.25 --plot=impedance --plot-file=below.svg YAGI.VD >out.txt 2>err.txt
grep -q "X does not cross 0 in this sweep: no resonance." err.txt ||
  { echo "no note without a crossing"; cat err.txt; exit 1; }
python3 -c "
import xml.etree.ElementTree as ET
for name in ('point-swr.svg', 'point-impedance.svg', 'below.svg'):
    ET.parse(name)
    assert b'nan' not in open(name, 'rb').read(), name
"

# Wrong usage.
for args in "--plot=swr" "--plot-file=a.svg" "--plot=polar --plot-file=a.svg" \
  "--plot=swr --plot-file=a.jpg" "--plot=swr --plot-file=a.png --plot-size=0x10" \
  "--plot=swr --plot-file=a.png --plot-grid=round"; do
  status=0
  # shellcheck disable=SC2086
  "$tarvo" run $args YAGI.VD >out.txt 2>err.txt || status=$?
  [ "$status" = 2 ] || { echo "$args: status $status"; exit 1; }
done
# Two kinds into one file name would clash with another output.
status=0
"$tarvo" run --plot=swr --plot-file=YAGI.VD.png --s1p=YAGI.VD.png YAGI.VD >out.txt 2>err.txt || status=$?
[ "$status" = 2 ] || { echo "a chart file that is another output: status $status"; exit 1; }
echo "chart files: ok"
