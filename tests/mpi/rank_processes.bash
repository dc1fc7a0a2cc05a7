# The ranks of an mpirun this test started, found by the launcher's process id: its
# children, each rank telling its number in OMPI_COMM_WORLD_RANK.
rank_pids_of() {  # LAUNCHER: the process ids of its ranks
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    if tr '\0' '\n' <"/proc/$child/environ" 2>/dev/null | grep -q '^OMPI_COMM_WORLD_RANK='; then
      echo "$child"
    fi
  done
}
rank_pid() {  # LAUNCHER RANK: waits (up to 10 s) for that rank and prints its process id
  local try pid
  for try in $(seq 100); do
    for pid in $(rank_pids_of "$1"); do
      if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$2"; then
        echo "$pid"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "rank $2 of launcher $1 never started" >&2
  return 1
}
# Fails when a process of the ranks of LAUNCHER (remembered in RANK_PIDS) still runs a
# few seconds after the launcher ended (a zombie, dead but not yet reaped, has ended).
remember_ranks() { RANK_PIDS="$(rank_pids_of "$1")"; }
running() { [ -e "/proc/$1/stat" ] && [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" != Z ]; }
no_rank_left() {
  local pid try
  for pid in $RANK_PIDS; do
    for try in $(seq 50); do
      running "$pid" || break
      sleep 0.1
    done
    if running "$pid"; then
      echo "rank process $pid still runs"
      return 1
    fi
  done
}
RANK_PIDS=""
