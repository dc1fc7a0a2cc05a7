#!/usr/bin/env bash
# A 1000-frequency sweep of a 300-pulse antenna (four parallel dipoles of 76 segments,
# driven in phase) by tarvo-mpi on 1, 2 and 4 ranks of this machine (unbound, each rank
# an equal share of the cores, or --jobs=J each when J is given), beside `tarvo run` of
# the same sweep; the outputs are checked identical. Wall seconds, the best of `repeats`
# rounds, the rounds interleaved so that every rank count sees the same load; the load
# average before and after.
#
#   bash bench/mpi_sweep.sh [build directory] [repeats] [jobs per rank]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build/release}")
repeats=${2:-3}
jobs=${3:-}
tarvo="$build/tarvo" tarvo_mpi="$build/tarvo-mpi"
[ -x "$tarvo_mpi" ] || { echo "no tarvo-mpi in $build (built with MPI?)" >&2; exit 1; }
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_btl=self,vader OMPI_MCA_btl_vader_single_copy_mechanism=none
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
{
  echo "CM four 76-segment dipoles 5 m apart, 14 MHz"
  echo "CE"
  for k in 0 1 2 3; do
    echo "GW $((k + 1)) 76 $((k * 5)) -5.2 10 $((k * 5)) 5.2 10 .002"
  done
  echo "GE 0"
  for k in 1 2 3 4; do echo "EX 0 $k 38 0 1.0 0.0"; done
  echo "FR 0 1 0 0 14 0"
  echo "RP 0 1 73 1000 60 0 0 5"
  echo "EN"
} >four.nec
"$tarvo" import-nec four.nec FOUR.VD 2>/dev/null
freq=10:19.99:0.01  # 1000 frequencies
pulses=$("$tarvo" run --currents --csv=count FOUR.VD >/dev/null && tail -n +2 count-current.csv | wc -l)
echo "antenna: $pulses pulses, $(nproc) cores; sweep of $(( 999 + 1 )) frequencies"
jobs_option=()
[ -z "$jobs" ] || jobs_option=(--jobs="$jobs")
declare -A best
run_once() {  # NAME COMMAND...: wall seconds of one run into best[NAME]
  local name="$1" start end seconds
  shift
  start=$(date +%s.%N)
  "$@" >"$name.txt"
  end=$(date +%s.%N)
  seconds=$(echo "$end - $start" | bc)
  if [ -z "${best[$name]:-}" ] || [ "$(echo "$seconds < ${best[$name]}" | bc)" -eq 1 ]; then
    best[$name]=$seconds
  fi
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq "$repeats"); do
  run_once tarvo "$tarvo" run "${jobs_option[@]}" --freq=$freq FOUR.VD
  for ranks in 1 2 4; do
    run_once "ranks$ranks" mpirun --oversubscribe --allow-run-as-root --bind-to none -np "$ranks" \
      "$tarvo_mpi" run "${jobs_option[@]}" --freq=$freq FOUR.VD
  done
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
for ranks in 1 2 4; do
  cmp tarvo.txt "ranks$ranks.txt" || { echo "$ranks ranks: output differs from tarvo run"; exit 1; }
done
printf "%-14s %8s %8s\n" run seconds speedup
printf "%-14s %8.2f\n" "tarvo run" "${best[tarvo]}"
for ranks in 1 2 4; do
  printf "%-14s %8.2f %8.2f\n" "$ranks ranks" "${best[ranks$ranks]}" \
    "$(echo "${best[ranks1]} / ${best[ranks$ranks]}" | bc -l)"
done
