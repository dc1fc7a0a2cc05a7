#!/usr/bin/env bash
# A run of a small antenna loads neither cairo (only chart files are drawn with it) nor
# OpenBLAS (systems of up to 160 unknowns are factorised without it); a chart file
# loads cairo and is drawn all the same.
set -euo pipefail
tarvo="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

cat >dipole.nec <<'DECK'
CM Dipole
CE
GW 1 21 0 -5.1 10 0 5.1 10 .001
GE 0
EX 0 1 11 0 1.0 0.0
FR 0 1 0 0 14.2 0
RP 0 1 37 0 90 0 0 10
EN
DECK
"$tarvo" import-nec dipole.nec D.VD 2>/dev/null

# The dynamic loader names every library it loads.
LD_DEBUG=libs "$tarvo" run --pattern D.VD >out.txt 2>libs.txt
grep -q "Impedance =" out.txt || { echo "no source data"; cat out.txt; exit 1; }
for library in libcairo libopenblas; do
  if grep -q "calling init: .*$library" libs.txt; then
    echo "a run of a 20-pulse dipole loaded $library"
    exit 1
  fi
done
grep -q "calling init: .*libc.so" libs.txt || { echo "the loader's list was not seen"; exit 1; }

LD_DEBUG=libs "$tarvo" run --plot=pattern --plot-file=pattern.svg D.VD >out.txt 2>libs.txt
grep -q "calling init: .*libcairo" libs.txt || { echo "cairo was not loaded for a chart"; exit 1; }
grep -q "<svg" pattern.svg || { echo "no chart drawn"; exit 1; }
echo "small run: neither cairo nor OpenBLAS loaded; a chart file loads cairo"
