#!/bin/bash
# A sweep of 1000 frequencies over 4 ranks on two machines of a Slurm cluster, 8 cores
# each rank. Submit it with `sbatch docs/slurm/tarvo-sweep.sbatch ANTENNA.VD` from a
# directory every machine sees (rank 0 reads the antenna and writes the outputs there).
#SBATCH --job-name=tarvo-sweep
#SBATCH --nodes=2
#SBATCH --ntasks-per-node=2
#SBATCH --cpus-per-task=8
#SBATCH --time=01:00:00
#SBATCH --output=tarvo-sweep-%j.log
set -euo pipefail
antenna="${1:?usage: sbatch tarvo-sweep.sbatch ANTENNA.VD}"
stem="$(basename "${antenna%.*}")"
# Each rank bound to its own cores: tarvo-mpi runs as many threads as it is given. srun
# is told the cores of each task itself (since Slurm 22.05 it does not take
# --cpus-per-task from the batch script, and each rank would get one core).
srun --cpus-per-task="$SLURM_CPUS_PER_TASK" --cpu-bind=cores tarvo-mpi run --freq=3.5:13.49:0.01 --csv="$stem" \
  --s1p="$stem.s1p" "$antenna" >"$stem.txt"
