#!/usr/bin/env bash
# A rank of a tarvo-mpi sweep killed while it calculates: every rank ends, with a
# message that names the end, a failed status, and no output file written in part (nor
# any other file left in the directory).
TARVO="$(realpath "$1")" TARVO_MPI="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/mpi_helpers.bash"
source "$here/rank_processes.bash"

cp "$here/../program/fixtures/FOUR3000.VD" .
# Several seconds of work on each rank: 3000 pulses at 8 frequencies, one thread each.
"${launch[@]}" -np 2 "$TARVO_MPI" run --jobs=1 --freq=14:14.7:0.1 --csv=OUT --s1p=OUT.S1P FOUR3000.VD >out.txt 2>err.txt &
launcher=$!
rank1=$(rank_pid "$launcher" 1)
remember_ranks "$launcher"
# The fill of the first frequency is under way well before a second is over.
sleep 1
kill -0 "$launcher" || { echo "the run ended before a rank was killed"; cat err.txt; exit 1; }
kill -KILL "$rank1"
status=0
wait "$launcher" || status=$?
[ "$status" -ne 0 ] || { echo "the run ended with status 0 after a rank was killed"; exit 1; }
grep -qi "signal 9\|killed" err.txt || { echo "no message names the killed rank:"; cat err.txt; exit 1; }
no_rank_left "$launcher"
[ ! -s out.txt ] || { echo "tables were written after a rank was killed"; exit 1; }
left=$(ls -A | grep -v '^FOUR3000.VD$\|^out.txt$\|^err.txt$' || true)
[ -z "$left" ] || { echo "files left after the run: $left"; exit 1; }
echo "tarvo-mpi rank killed passed"
