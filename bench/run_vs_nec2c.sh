#!/usr/bin/env bash
# Whole-process timings of `tarvo run` beside nec2c on the same antenna: the 3-element
# Yagi of the NEC test decks with a 361-point azimuth pattern, at one frequency and over
# a 100-frequency sweep (with the pattern at each frequency, and impedance only), and the
# sweep's scaling from one job to all cores. nec2c reads the deck `tarvo export-nec`
# writes, with its FR card made the same sweep.
#
#   bash bench/run_vs_nec2c.sh [path/to/tarvo] [repeats]
#
# Each figure is the best of three batches of `repeats` runs (default 20), in ms per run.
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

# Milliseconds per run of the command, best of three batches.
timed() {
  local best=""
  for batch in 1 2 3; do
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < repeats; i++)); do "$@" > /dev/null 2>&1; done
    end=$(date +%s%N)
    local ms=$(( (end - start) / repeats / 1000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  printf '%d.%03d' $((best / 1000)) $((best % 1000))
}

cores=$(nproc)
echo "machine: $cores cores; load before: $(cut -d' ' -f1-3 /proc/loadavg); repeats: $repeats x 3"
echo "tarvo: $tarvo"
echo "nec2c: ${nec2c:-not installed}"
echo
printf '%-44s %12s %12s\n' "case (whole process, ms per run)" "tarvo" "nec2c"
row() {
  local name=$1 deck=$2 antenna=yagi.vd
  shift 2
  [ "$deck" = dipole200_out.nec ] && antenna=dipole200.vd
  local t n="-"
  t=$(timed "$tarvo" run "$@" "$antenna")
  [ -n "$nec2c" ] && n=$(timed "$nec2c" -i "$deck" -o out.txt)
  printf '%-44s %12s %12s\n' "$name" "$t" "$n"
}
printf '%-44s %12s %12s\n' "process start only (--version, -h)" "$(timed "$tarvo" --version)" \
  "$([ -n "$nec2c" ] && timed "$nec2c" -h || echo -)"
row "one frequency, impedance only" single_z.nec
row "one frequency, 361-point pattern" single.nec --pattern
row "100 frequencies, 361-point pattern each" sweep.nec --freq=27:29.97:0.03 --pattern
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
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
