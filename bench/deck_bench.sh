#!/usr/bin/env bash
# NEC-2 decks: the import of 10000-wire decks (wall time of `tarvo import-nec`, whole
# process), and `tarvo run DECK.nec` of a 1064-segment deck beside nec2c on the same deck
# (whole process, runs interleaved).
#
#   bash bench/deck_bench.sh [path/to/tarvo] [repeats]
#
# Each figure is the best of `repeats` runs (default 5), in ms.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
tarvo=$(realpath "${1:-$here/build/bench/tarvo}")
repeats=${2:-5}
[ -x "$tarvo" ] || { echo "no tarvo program at $tarvo" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 10000 separate two-segment wires on a grid (30000 wires plus segments), written with GW.
awk 'BEGIN { print "CM 10000 wires"; print "CE";
  for (i = 0; i < 10000; i++) printf "GW %d 2 %.3f %.3f 1 %.3f %.3f 1.4 .001\n", i + 1, (i % 100) * 0.5, int(i / 100) * 0.5, (i % 100) * 0.5, int(i / 100) * 0.5;
  print "GE 0"; print "EX 0 1 1 0 1 0"; print "FR 0 1 0 0 14.2 0"; print "EN" }' > wires10000.nec
# The same wires in the YZ plane, every end at x = 0.
awk 'BEGIN { print "CM 10000 wires in a plane"; print "CE";
  for (i = 0; i < 10000; i++) printf "GW %d 2 0 %.3f %.3f 0 %.3f %.3f .001\n", i + 1, (i % 100) * 0.5, int(i / 100) * 0.5 + 1, (i % 100) * 0.5, int(i / 100) * 0.5 + 1.4;
  print "GE 0"; print "EX 0 1 1 0 1 0"; print "FR 0 1 0 0 14.2 0"; print "EN" }' > plane10000.nec
# A 1064-segment deck: 28 elements of 38 segments made with GM copies.
printf 'CM 28 elements of 38 segments\nCE\nGW 1 38 0 -5.2 10 0 5.2 10 .003\nGM 1 27 0 0 0 1.5 0 0 0\nGE 0\nEX 0 1 19 0 1 0\nFR 0 1 0 0 14.2 0\nRP 0 1 73 1000 90 0 0 5\nEN\n' > seg1064.nec

"$tarvo" import-nec wires10000.nec w.vd 2>/dev/null || { echo "the 10000-wire deck was refused" >&2; exit 1; }
"$tarvo" run seg1064.nec 2>/dev/null | grep -q 'SOURCE DATA' || { echo "tarvo run of the 1064-segment deck failed" >&2; exit 1; }
nec2c -iseg1064.nec -oseg1064.out >/dev/null 2>&1
grep -q 'TOTAL SEGMENTS USED: 1064' seg1064.out || { echo "nec2c did not run the 1064-segment deck" >&2; exit 1; }

ms() { local best=999999; for _ in $(seq "$repeats"); do local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); local d=$(( (t1 - t0) / 1000000 )); [ "$d" -lt "$best" ] && best=$d; done; echo "$best"; }
echo "import-nec of a 10000-wire deck: $(ms "$tarvo" import-nec wires10000.nec w.vd) ms"
echo "import-nec of a 10000-wire deck in one plane: $(ms "$tarvo" import-nec plane10000.nec p.vd) ms"
best_t=999999; best_n=999999
for _ in $(seq "$repeats"); do
  t=$(t0=$(date +%s%N); "$tarvo" run --pattern seg1064.nec >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )))
  n=$(t0=$(date +%s%N); nec2c -iseg1064.nec -oseg1064.out >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )))
  [ "$t" -lt "$best_t" ] && best_t=$t; [ "$n" -lt "$best_n" ] && best_n=$n
done
echo "tarvo run of a 1064-segment deck: $best_t ms; nec2c: $best_n ms; ratio tarvo/nec2c $(awk -v a="$best_t" -v b="$best_n" 'BEGIN { printf "%.3f", a / b }')"
