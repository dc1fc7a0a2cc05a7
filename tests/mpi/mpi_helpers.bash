# Shared by the tests of tarvo-mpi: mpirun on this machine alone, as root in a container
# without a network (shared memory between the ranks, no binding), in a directory of the
# test's own. Sourced with TARVO and TARVO_MPI set to the programs.
set -euo pipefail
command -v mpirun >/dev/null || { echo "mpirun is not installed: skipped"; exit 77; }
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
# The ranks talk through shared memory only (no network device), copying through it.
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
launch=(mpirun --oversubscribe --allow-run-as-root --bind-to none)
# A run that hangs fails after TARVO_MPI_TIMEOUT seconds (default 120) instead of
# blocking the suite; mpirun then ends its ranks.
mpi() {  # RANKS ARGUMENT...: tarvo-mpi on RANKS ranks
  local ranks="$1"
  shift
  timeout -k 10 "${TARVO_MPI_TIMEOUT:-120}" "${launch[@]}" -np "$ranks" "$TARVO_MPI" "$@"
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
