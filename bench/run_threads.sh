#!/usr/bin/env bash
# Whole-process `tarvo run` of antennas of 129 to 3999 pulses (a straight dipole, or with
# KIND=yagi twenty parallel elements) on one thread
# (--jobs=1) and on the thread policy's choice (no --jobs), on the machine as it is and
# beside busy loops this script starts and stops itself, with nec2c on the same decks
# where it is installed (its own solution is on one thread). Wall and CPU seconds, the
# best of `repeats` runs; the load average is printed with each row.
#
#   bash bench/run_threads.sh [path/to/tarvo] [repeats] [busy loops] [sizes...]
#
# With 0 busy loops only the machine as it is.
# BEFORE=path/to/another/tarvo adds its default run beside (an earlier build, for the
# ratio measured in the same minute); NEC2C_UP_TO=N runs nec2c up to N unknowns only
# (default 2001: at 3999 it takes minutes).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
tarvo=$(realpath "${1:-$here/build/bench/tarvo}")
repeats=${2:-3}
busy=${3:-15}
shift $(( $# < 3 ? $# : 3 ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(129 501 999 2001 3999)
nec2c=$(command -v nec2c || true)
[ -x "$tarvo" ] || { echo "no tarvo program at $tarvo" >&2; exit 1; }

work=$(mktemp -d)
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  loops=()
}
trap 'stop_loops; rm -rf "$work"' EXIT
cd "$work"

# "wall cpu" in seconds of the best (least wall) of `repeats` runs of the command.
best() {
  local best_wall="" best_cpu="" TIMEFORMAT='%3R %3U %3S'
  for ((i = 0; i < repeats; i++)); do
    { time "$@" > /dev/null 2>&1; } 2> t.txt || echo "failed: $*" >&2
    read -r wall user sys < t.txt
    local cpu
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')
    if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
      best_wall=$wall
      best_cpu=$cpu
    fi
  done
  printf '%7.3f %7.3f' "$best_wall" "$best_cpu"
}

# The geometry cards of $1 unknowns: a centre-fed dipole (KIND=dipole), or 20 parallel
# elements of different lengths fed in the second (KIND=yagi), whose fill has few
# copies.
geometry() {
  local unknowns=$1
  if [ "${KIND:-dipole}" = dipole ]; then
    printf 'GW 1 %d 0 0 -10 0 0 10 0.002\nGE 0\nEX 0 1 %d 0 1 0\n' "$unknowns" $((unknowns / 2 + 1))
  else
    local each=$((unknowns / 20))
    for ((e = 0; e < 20; e++)); do
      awk -v tag=$((e + 1)) -v n="$each" -v e="$e" \
        'BEGIN { h = 5.35 - 0.05 * e; y = 2.57 * e; printf "GW %d %d %.4f %.4f 0 %.4f %.4f 0 0.01\n", tag, n, -h, y, h, y }'
    done
    printf 'GE 0\nEX 0 2 %d 0 1 0\n' $((each / 2 + 1))
  fi
}

deck() {  # the antenna of $1 pulses for tarvo, of $1 unknowns for nec2c
  local pulses=$1
  # tarvo's pulses on a wire are its segments less one.
  local segments=$pulses
  if [ "${KIND:-dipole}" = dipole ]; then segments=$((pulses + 1)); else segments=$((pulses + 20)); fi
  { printf 'CM test antenna\nCE\n'; geometry "$segments"; printf 'FR 0 1 0 0 14 0\nEN\n'; } > "d$pulses.nec"
  "$tarvo" import-nec "d$pulses.nec" "d$pulses.vd" 2>/dev/null
  { printf 'CM test antenna\nCE\n'; geometry "$pulses"; printf 'FR 0 1 0 0 14 0\nXQ 0\nEN\n'; } > "n$pulses.nec"
}

echo "antenna: ${KIND:-dipole}; machine: $(nproc) cores; tarvo: $tarvo; nec2c: ${nec2c:-not installed}; best of $repeats"
before=${BEFORE:+$(realpath "$BEFORE")}
printf '%-7s %-6s %-15s %-15s %-15s %-15s %s\n' pulses load "1 thread" "policy" \
  "${before:+before}" "nec2c" "(wall s, cpu s)"
states=(idle busy)
[ "$busy" -gt 0 ] || states=(idle)  # no busy loops: the machine as it is only
for state in "${states[@]}"; do
  if [ "$state" = busy ]; then
    for ((k = 0; k < busy; k++)); do (while :; do :; done) & loops+=($!); done
    sleep 2
    echo "-- beside $busy busy loops"
  else
    echo "-- the machine as it is"
  fi
  for n in "${sizes[@]}"; do
    [ -f "d$n.vd" ] || deck "$n"
    load=$(cut -d' ' -f1 /proc/loadavg)
    one=$(best "$tarvo" run --jobs=1 "d$n.vd")
    policy=$(best "$tarvo" run "d$n.vd")
    old="-"
    [ -n "$before" ] && old=$(best "$before" run "d$n.vd")
    nec="-"
    if [ -n "$nec2c" ] && [ "${NEC2C_UP_TO:-2001}" -ge "$n" ]; then
      nec=$(best "$nec2c" -i "n$n.nec" -o out.txt)
    fi
    printf '%-7s %-6s %-15s %-15s %-15s %-15s\n' "$n" "$load" "$one" "$policy" "$old" "$nec"
  done
  stop_loops
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
