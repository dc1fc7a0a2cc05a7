#!/usr/bin/env bash
# One large antenna: the distributed solve (tarvo_mpi_solve) on 4 ranks against the
# one-process run on all cores, interleaved, and N = 16000 over ground on 4 ranks when the
# machine's free memory holds it. Each line: wall time of the solve at one frequency
# (fill, factorisation, solution, results on rank 0) and every rank's peak resident memory.
#
#   bash bench/mpi_solve.sh [build dir (build/test)] [repeats (2)]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build/test}")
repeats=${2:-2}
bench="$build/bench_mpi_distributed_solve"
[ -x "$bench" ] || { echo "no $bench: build with MPI and ScaLAPACK" >&2; exit 1; }
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
launch=(mpirun --oversubscribe --allow-run-as-root --mca btl self,vader --bind-to none)
cores=$(nproc)

echo "load before: $(uptime)"
for ((k = 1; k <= repeats; k++)); do
  "${launch[@]}" -np 1 "$bench" 8000 --one-process --threads="$cores" | grep -v "^  [ -S]*$\|Frequency\|SOURCE"
  "${launch[@]}" -np 4 "$bench" 8000 --threads=4 | grep -v "^  [ -S]*$\|Frequency\|SOURCE"
  "${launch[@]}" -np 4 "$bench" 8000 --threads=3 | grep -v "^  [ -S]*$\|Frequency\|SOURCE"
  echo "load: $(uptime)"
done

# 16000 pulses over ground: 4.1 GB of matrix over the 4 ranks, about 1.6 GB each.
free_gb=$(awk '/MemAvailable/ { printf "%d", $2 / 1048576 }' /proc/meminfo)
if [ "$free_gb" -ge 10 ]; then
  "${launch[@]}" -np 4 "$bench" 16000 --ground --threads=4 | grep -v "^  [ -S]*$\|Frequency\|SOURCE"
  echo "load: $(uptime)"
else
  echo "16000 over ground skipped: ${free_gb} GB available, 10 wanted"
fi
