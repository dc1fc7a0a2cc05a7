#!/usr/bin/env bash
# A sweep by tarvo-mpi on 4 ranks (and on 2 and 3, which do not divide the frequencies)
# writes byte for byte what `tarvo run --jobs=1` writes: the text tables, CSV to standard
# output and as files, JSON, Touchstone and a chart; also for a NEC-2 deck read from
# standard input, which rank 0 alone reads, and for a large-model antenna.
TARVO="$(realpath "$1")" TARVO_MPI="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/mpi_helpers.bash"
decks="$here/../nec/decks"

"$TARVO" import-nec "$decks/yagi.nec" YAGI.VD
tables="--loads --currents --pattern --analysis"
same() {  # NAME: the two files of a run compared
  cmp "one/$1" "many/$1" || { echo "tarvo-mpi's $1 differs from tarvo run's"; exit 1; }
}
for ranks in 4 3; do
  rm -rf one many && mkdir one many
  for side in one many; do
    if [ "$side" = one ]; then run=("$TARVO" run --jobs=1); else run=(mpi "$ranks" run); fi
    "${run[@]}" --freq=28:29:0.1 $tables YAGI.VD >"$side/tables.txt"
    "${run[@]}" --freq=28:29:0.1 --csv YAGI.VD >"$side/source.csv"
    "${run[@]}" --freq=28:29:0.1 $tables --csv="$side/Y" YAGI.VD >/dev/null
    "${run[@]}" --freq=28:29:0.1 $tables --json YAGI.VD >"$side/run.json"
    "${run[@]}" --freq=28:29:0.1 --s1p="$side/Y.S1P" --plot=swr --plot-file="$side/swr.svg" \
      YAGI.VD >"$side/with-s1p.txt"
    "${run[@]}" --json --pattern - <"$decks/dipole.nec" >"$side/deck.json" 2>"$side/deck.err"
  done
  for f in tables.txt source.csv run.json with-s1p.txt Y.S1P swr.svg deck.json deck.err \
    Y-source.csv Y-load.csv Y-current.csv Y-pattern.csv Y-analysis.csv; do
    same "$f"
  done
  [ -s one/Y.S1P ] && [ -s one/swr.svg ] && [ "$(wc -l <one/tables.txt)" -gt 1000 ] ||
    { echo "the runs wrote too little"; exit 1; }
done

# A large-model antenna (400 pulses), each rank with its own threads.
cp "$here/../program/fixtures/FOUR400.VD" .
"$TARVO" run --jobs=1 --freq=10:11:0.25 --currents FOUR400.VD >one400.txt
mpi 4 run --freq=10:11:0.25 --currents FOUR400.VD >many400.txt
cmp one400.txt many400.txt || { echo "the 400-pulse sweep differs"; exit 1; }

# The convergence check calculates both segmentations over the ranks.
"$TARVO" run --jobs=1 --convergence --freq=28:29:0.5 YAGI.VD >one-conv.txt
mpi 2 run --convergence --freq=28:29:0.5 YAGI.VD >many-conv.txt
cmp one-conv.txt many-conv.txt || { echo "the convergence check differs"; exit 1; }
grep -q "converged" one-conv.txt

# Transmission lines, held beside the description and not in its records, reach every
# rank; solved over the ranks they are refused, once, on rank 0.
cat >tl.nec <<'EOF'
CM Two dipoles joined by a line
CE
GW 1 11 0 -2.5 10 0 2.5 10 0.001
GW 2 11 2 -2.5 10 2 2.5 10 0.001
GE 0
EX 0 1 6 0 1 0
TL 1 6 2 6 50 2.0 0 0 0 0
FR 0 1 0 0 28 0
EN
EOF
"$TARVO" import-nec tl.nec TL.VD 2>/dev/null
[ -s TL.VDN ] || { echo "the deck's line was not imported"; exit 1; }
"$TARVO" run --jobs=1 --freq=28:29:0.25 --currents TL.VD >one-tl.txt
mpi 3 run --freq=28:29:0.25 --currents TL.VD >many-tl.txt
cmp one-tl.txt many-tl.txt || { echo "the sweep of an antenna with a line differs"; exit 1; }
status=0
mpi 2 run --distribute=always --freq=28 TL.VD >tl.out 2>tl.err || status=$?
[ "$status" -eq 1 ] && [ "$(grep -c "does not take networks" tl.err)" -eq 1 ] &&
  ! grep -q "MPI_ERR" tl.err || { echo "status $status"; cat tl.err; exit 1; }

mpi 2 --help >help.txt
grep -q "^Usage: mpirun -np P tarvo-mpi run" help.txt && grep -q -- "--distribute=WHEN" help.txt ||
  { echo "no help"; cat help.txt; exit 1; }
mpi 2 run --help >run-help.txt
grep -q "^Usage: tarvo run" run-help.txt || { echo "no help of run"; exit 1; }

# Wrong usage ends every rank with rank 0's message and status 2.
status=0
mpi 2 run --distribute=sometimes YAGI.VD >usage.out 2>usage.err || status=$?
[ "$status" -eq 2 ] || { echo "a wrong --distribute gave status $status"; exit 1; }
grep -q "for '--distribute'" usage.err || { cat usage.err; exit 1; }
echo "tarvo-mpi sweep identical passed"
