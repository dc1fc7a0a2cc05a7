#!/usr/bin/env bash
# Whole-process timings of `tarvo run` beside nec2c on the same antenna: the 3-element
# Yagi of the NEC test decks with a 361-point azimuth pattern, at one frequency and over
# a 100-frequency sweep (with the pattern at each frequency, and impedance only), and the
# sweep's scaling from one job to all cores. nec2c reads the deck `tarvo export-nec`
# writes, with its FR card made the same sweep. Then NEC-2 decks of 690 to 1064 segments
# as a user writes them (a 20-element Yagi, a rhombic over perfect ground, an axial-mode
# helix, a log-periodic array joined by transmission lines, 28 elements made by GM), run
# as they are by `tarvo run DECK.nec` and by nec2c, both on one core (taskset -c CORE).
#
#   bash bench/run_vs_nec2c.sh [path/to/tarvo] [repeats]
#
# Each figure is the best of three batches of `repeats` runs (default 20), in ms per run,
# wall and CPU (user + system); the batches of tarvo and nec2c alternate, and the ratios
# are tarvo's over nec2c's. CORE=K pins the decks to core K (default 0); PIN=K pins
# every row of the Yagi to core K as well.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
tarvo=$(realpath "${1:-$here/build/bench/tarvo}")
repeats=${2:-20}
nec2c=$(command -v nec2c || true)
[ -x "$tarvo" ] || { echo "no tarvo program at $tarvo" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The Yagi with RP 361 points: azimuth 0..360 in 1-degree steps at elevation 0.
sed 's/^RP .*/RP 0 1 361 0 90 0 0 1/' "$here/tests/nec/decks/yagi.nec" > yagi361.nec
"$tarvo" import-nec yagi361.nec yagi.vd
"$tarvo" export-nec yagi.vd single.nec
# 100 frequencies from 27 MHz in steps of 0.03 MHz.
sed 's/^FR .*/FR 0 100 0 0 27 0.03/' single.nec > sweep.nec
sed 's/^RP .*/XQ 0/' single.nec > single_z.nec
# Without RP, XQ makes nec2c calculate (input impedance only).
sed 's/^RP .*/XQ 0/' sweep.nec > sweep_z.nec
# A 200-segment dipole (199 pulses: the large-model code in tarvo run).
printf 'CM dipole of 200 segments\nCE\nGW 1 200 0 -5.1 0 0 5.1 0 0.002\nGE 0\nEX 0 1 100 0 1 0\nFR 0 1 0 0 14.2 0\nRP 0 1 361 0 90 0 0 1\nEN\n' > dipole200.nec
"$tarvo" import-nec dipole200.nec dipole200.vd 2>/dev/null
"$tarvo" export-nec dipole200.vd dipole200_out.nec
points=$("$tarvo" run --pattern yagi.vd | grep -c '^[0-9]')
frequencies=$("$tarvo" run --freq=27:29.97:0.03 yagi.vd | grep -c 'SOURCE DATA')
[ "$points" = 361 ] && [ "$frequencies" = 100 ] || { echo "unexpected $points points, $frequencies frequencies" >&2; exit 1; }

# "wall cpu" in ms per run of one batch of `repeats` runs of the command.
batch() {
  local TIMEFORMAT='%3R %3U %3S' wall user sys
  { time for ((i = 0; i < repeats; i++)); do "$@" > /dev/null 2>&1; done; } 2> batch.txt
  read -r wall user sys < batch.txt
  awk -v w="$wall" -v u="$user" -v s="$sys" -v n="$repeats" \
    'BEGIN { printf "%.3f %.3f", 1000 * w / n, 1000 * (u + s) / n }'
}
# The least wall (with its CPU) of three batches.
least() { awk '{ if (NR == 1 || $1 < w) { w = $1; c = $2 } } END { printf "%.3f %.3f", w, c }'; }
# Milliseconds per run of the command, best of three batches.
timed() {
  for b in 1 2 3; do batch "$@"; echo; done | least | cut -d' ' -f1
}
# "tarvo-wall tarvo-cpu nec2c-wall nec2c-cpu": the two commands (separated by --) in
# alternating batches, the best of three of each.
pair() {
  local left=() right=()
  while [ "$1" != -- ]; do left+=("$1"); shift; done
  shift
  right=("$@")
  : > left.txt; : > right.txt
  for b in 1 2 3; do
    batch "${left[@]}" >> left.txt; echo >> left.txt
    batch "${right[@]}" >> right.txt; echo >> right.txt
  done
  echo "$(least < left.txt) $(least < right.txt)"
}
pin=()
[ -n "${PIN:-}" ] && pin=(taskset -c "$PIN")

cores=$(nproc)
echo "machine: $cores cores; load before: $(cut -d' ' -f1-3 /proc/loadavg); repeats: $repeats x 3"
echo "tarvo: $tarvo"
echo "nec2c: ${nec2c:-not installed}"
echo
echo "${PIN:+every row on core $PIN}"
header() {
  printf '%-44s %17s %17s %13s\n' "$1" "tarvo wall cpu" "nec2c wall cpu" "ratio wall cpu"
}
# One row: the name, then the two commands separated by --.
line() {
  local name=$1
  shift
  local t
  if [ -z "$nec2c" ]; then
    local left=()
    while [ "$1" != -- ]; do left+=("$1"); shift; done
    t="$(for b in 1 2 3; do batch "${left[@]}"; echo; done | least) - -"
  else
    t=$(pair "$@")
  fi
  read -r tw tc nw nc <<< "$t"
  local ratio="-"
  [ "$nw" != - ] && ratio=$(awk -v a="$tw" -v b="$tc" -v c="$nw" -v d="$nc" \
    'BEGIN { printf "%.2f %.2f", a / c, (d > 0 ? b / d : 0) }')
  printf '%-44s %8s %8s %8s %8s %13s\n' "$name" "$tw" "$tc" "$nw" "$nc" "$ratio"
}
row() {
  local name=$1 deck=$2 antenna=yagi.vd
  shift 2
  [ "$deck" = dipole200_out.nec ] && antenna=dipole200.vd
  line "$name" "${pin[@]}" "$tarvo" run "$@" "$antenna" -- "${pin[@]}" "$nec2c" -i "$deck" -o out.txt
}
header "case (whole process, ms per run)"
line "process start only (--version, -h)" "${pin[@]}" "$tarvo" --version -- "${pin[@]}" "$nec2c" -h
row "one frequency, impedance only" single_z.nec
row "one frequency, 361-point pattern" single.nec --pattern
row "100 frequencies, 361-point pattern each" sweep.nec --freq=27:29.97:0.03 --pattern
row "100 frequencies, pattern each, --jobs=1" sweep.nec --freq=27:29.97:0.03 --pattern --jobs=1
row "100 frequencies, impedance only" sweep_z.nec --freq=27:29.97:0.03
row "200-segment dipole, 361-point pattern" dipole200_out.nec --pattern
echo
echo "sweep scaling (100 frequencies, 361-point pattern each):"
jobs=1
while :; do
  printf '  --jobs %-3d %10s ms\n' "$jobs" "$(timed "$tarvo" run --freq=27:29.97:0.03 --pattern --jobs=$jobs yagi.vd)"
  [ "$jobs" -ge "$cores" ] && break
  jobs=$((jobs * 2))
  [ "$jobs" -gt "$cores" ] && jobs=$cores
done

# The decks, each with its own pattern cut, on one core.
core=${CORE:-0}
# A 20-element Yagi for 144 MHz, 41 segments per element (820 segments).
awk 'BEGIN { print "CM 20-element Yagi for 144 MHz"; print "CE";
  for (e = 0; e < 20; e++) { h = e == 0 ? 0.51 : e == 1 ? 0.49 : 0.465 - 0.003 * (e - 2);
    x = e == 0 ? 0 : 0.42 + 0.36 * (e - 1);
    printf "GW %d 41 %.4f %.4f 0 %.4f %.4f 0 .003\n", e + 1, x, -h, x, h }
  print "GE 0"; print "EX 0 2 21 0 1 0"; print "FR 0 1 0 0 144 0";
  print "RP 0 1 361 1000 90 0 0 1"; print "EN" }' > yagi20.nec
# A rhombic of four 85 m legs 20 m over perfect ground, 600 ohms at the far end (690).
awk 'BEGIN { L = 85; a = 20 * 3.14159265 / 180; h = 20; c = L * cos(a); s = L * sin(a);
  print "CM rhombic over perfect ground"; print "CE";
  printf "GW 1 3 0 -0.5 %g 0 0.5 %g .002\n", h, h;
  printf "GW 2 171 0 0.5 %g %.3f %.3f %g .002\n", h, c, s, h;
  printf "GW 3 171 %.3f %.3f %g %.3f 0.5 %g .002\n", c, s, h, 2 * c, h;
  printf "GW 4 3 %.3f 0.5 %g %.3f -0.5 %g .002\n", 2 * c, h, 2 * c, h;
  printf "GW 5 171 %.3f -0.5 %g %.3f %.3f %g .002\n", 2 * c, h, c, -s, h;
  printf "GW 6 171 %.3f %.3f %g 0 -0.5 %g .002\n", c, -s, h, h;
  print "GE 1"; print "GN 1"; print "LD 4 4 2 2 600 0"; print "EX 0 1 2 0 1 0";
  print "FR 0 1 0 0 14 0"; print "RP 0 1 361 1000 80 0 0 1"; print "EN" }' > rhombic.nec
# An axial-mode helix for 435 MHz: 10 turns of 70 segments (700), an elevation cut.
printf 'CM axial-mode helix, 10 turns\nCE\nGH 1 700 0.17 1.7 0.11 0.11 0.11 0.11 .001\nGE 0\nEX 0 1 2 0 1 0\nFR 0 1 0 0 435 0\nRP 0 181 1 1000 -90 0 1 0\nEN\n' > helix.nec
# A log-periodic array of 17 elements of 41 segments, fed through crossed lines (697).
awk 'BEGIN { print "CM log-periodic array, 17 elements"; print "CE"; h = 5.6; x = 0;
  for (e = 0; e < 17; e++) { printf "GW %d 41 %.4f %.4f 0 %.4f %.4f 0 .006\n", e + 1, x, -h, x, h;
    xs[e] = x; x += 0.24 * h; h *= 0.92 }
  print "GE 0";
  for (e = 0; e < 16; e++) printf "TL %d 21 %d 21 -100 %.4f 0 0 0 0\n", e + 1, e + 2, xs[e + 1] - xs[e];
  print "EX 0 17 21 0 1 0"; print "FR 0 1 0 0 21 0"; print "RP 0 1 361 1000 90 0 0 1"; print "EN" }' > lpda.nec
# 28 elements of 38 segments made with GM (1064).
printf 'CM 28 elements of 38 segments\nCE\nGW 1 38 0 -5.2 10 0 5.2 10 .003\nGM 1 27 0 0 0 1.5 0 0 0\nGE 0\nEX 0 1 19 0 1 0\nFR 0 1 0 0 14.2 0\nRP 0 1 73 1000 90 0 0 5\nEN\n' > seg1064.nec
echo
echo "decks on core $core (load $(cut -d' ' -f1 /proc/loadavg)):"
header "deck (tarvo run DECK.nec --pattern)"
deck_repeats=$(( repeats > 5 ? 5 : repeats ))
saved_repeats=$repeats
repeats=$deck_repeats
for item in yagi20:820 rhombic:690 helix:700 lpda:697 seg1064:1064; do
  deck=${item%%:*}
  "$tarvo" run --pattern "$deck.nec" 2> /dev/null | grep -q 'SOURCE DATA' ||
    { echo "tarvo run of $deck.nec failed" >&2; exit 1; }
  line "$deck (${item#*:} segments)" taskset -c "$core" "$tarvo" run --pattern "$deck.nec" -- \
    taskset -c "$core" "$nec2c" -i "$deck.nec" -o out.txt
done
repeats=$saved_repeats
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
