#!/usr/bin/env bash
# The Slurm batch script of the documentation, run as Slurm would run it but with a
# stand-in srun (on 2 ranks of this machine through mpirun): srun is given the cores of
# each task (Slurm 22.05 and later do not pass --cpus-per-task on to srun), and the
# sweep it starts writes what `tarvo run --jobs=1` writes.
TARVO="$(realpath "$1")" TARVO_MPI="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/mpi_helpers.bash"
script="$here/../../docs/slurm/tarvo-sweep.sbatch"

mkdir bin run
ln -s "$TARVO_MPI" bin/tarvo-mpi
cat >bin/srun <<EOF
#!/usr/bin/env bash
# srun's options, then the program: the options are checked and left to mpirun.
cores=""
while [ "\${1#--}" != "\$1" ]; do
  case "\$1" in --cpus-per-task=*) cores="\${1#*=}" ;; esac
  shift
done
[ "\$cores" = "\$SLURM_CPUS_PER_TASK" ] || { echo "srun: not told the cores of each task" >&2; exit 9; }
exec timeout -k 10 120 ${launch[*]} -np 2 "\$@"
EOF
chmod +x bin/srun
cd run
"$TARVO" import-nec "$here/../nec/decks/dipole.nec" DIPOLE.VD 2>/dev/null
SLURM_CPUS_PER_TASK=1 PATH="$PWD/../bin:$PATH" bash "$script" DIPOLE.VD
"$TARVO" run --jobs=1 --freq=3.5:13.49:0.01 --csv=ONE --s1p=ONE.s1p DIPOLE.VD >ONE.txt
cmp ONE.txt DIPOLE.txt && cmp ONE-source.csv DIPOLE-source.csv && cmp ONE.s1p DIPOLE.s1p ||
  { echo "the batch script's sweep differs from tarvo run's"; exit 1; }
rows=$(wc -l <DIPOLE-source.csv)
[ "$rows" -eq 1001 ] || { echo "the batch script swept $((rows - 1)) frequencies, not 1000"; exit 1; }
echo "tarvo-mpi Slurm script passed"
