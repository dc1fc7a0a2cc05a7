#!/usr/bin/env bash
# SIGTERM (and Ctrl-C's SIGINT) to the mpirun of a tarvo-mpi sweep ends every rank within
# seconds, with a failed status and no output file written in part (nor any other file
# left in the directory).
TARVO="$(realpath "$1")" TARVO_MPI="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/mpi_helpers.bash"
source "$here/rank_processes.bash"

cp "$here/../program/fixtures/FOUR3000.VD" .
# Job control: a background job keeps SIGINT as a terminal's Ctrl-C would deliver it.
set -m
for signal in TERM INT; do
  "${launch[@]}" -np 2 "$TARVO_MPI" run --jobs=1 --freq=14:14.7:0.1 --csv=OUT --s1p=OUT.S1P \
    FOUR3000.VD >out.txt 2>err.txt &
  launcher=$!
  rank_pid "$launcher" 1 >/dev/null
  remember_ranks "$launcher"
  sleep 1
  kill -0 "$launcher" || { echo "the run ended before SIG$signal"; cat err.txt; exit 1; }
  kill -s "$signal" "$launcher"
  status=0
  wait "$launcher" || status=$?
  [ "$status" -ne 0 ] || { echo "the run ended with status 0 after SIG$signal"; exit 1; }
  no_rank_left "$launcher"
  [ ! -s out.txt ] || { echo "tables were written after SIG$signal"; exit 1; }
  left=$(ls -A | grep -v '^FOUR3000.VD$\|^out.txt$\|^err.txt$' || true)
  [ -z "$left" ] || { echo "files left after the run: $left"; exit 1; }
done
echo "tarvo-mpi SIGTERM passed"
