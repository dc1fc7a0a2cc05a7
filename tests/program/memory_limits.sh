#!/usr/bin/env bash
# `tarvo run` on an 8191-pulse dipole under an address-space limit (prlimit --as) it
# cannot work within: refused with the figures before anything is allocated, exit 1, no
# signal and no hang.
set -euo pipefail
tarvo="$(realpath "$1")"
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

# The sanitizers reserve terabytes of address space at start: no address-space limit can
# be tried there.
if ldd "$tarvo" | grep -q libasan || grep -q __asan_init "$tarvo"; then
  echo "sanitized build: skipped"
  exit 0
fi
command -v prlimit >/dev/null || { echo "prlimit (util-linux) is missing"; exit 1; }

cat >big.nec <<'DECK'
CM Dipole of 8191 pulses
CE
GW 1 8192 0 -5.1 10 0 5.1 10 .001
GE 0
EX 0 1 4096 0 1.0 0.0
FR 0 1 0 0 14.2 0
EN
DECK
"$tarvo" import-nec big.nec BIG.VD

status=0
timeout 120 prlimit --as=1500000000 "$tarvo" run BIG.VD >out.txt 2>err.txt || status=$?
cat err.txt
[ "$status" -eq 1 ] || { echo "under the limit: status $status (124 a hang, above 128 a signal)"; exit 1; }
grep -Eq "^tarvo: BIG.VD: not enough memory for 8191 pulses: [0-9]+ MB needed, [0-9]+ MB left \(ulimit -v\)$" err.txt ||
  { echo "no refusal with the figures"; exit 1; }
refusal=$(grep "not enough memory" err.txt)
needed=$(sed -E 's/.*: ([0-9]+) MB needed, ([0-9]+) MB left.*/\1/' <<<"$refusal")
left=$(sed -E 's/.*: ([0-9]+) MB needed, ([0-9]+) MB left.*/\2/' <<<"$refusal")
# The matrix alone is 8191^2 complex doubles, 1024 MB; what is left is below the limit.
[ "$needed" -gt 1024 ] || { echo "a need of $needed MB is below the matrix"; exit 1; }
[ "$left" -lt 1431 ] || { echo "$left MB left is more than the limit"; exit 1; }
[ ! -s out.txt ] || { echo "results were written"; exit 1; }

# An allocation that fails anyway (a 100 MB file read whole under a 40 MB limit) is a
# message and exit 1, never an abort.
head -c 100000000 /dev/zero >ZERO.VD
status=0
timeout 60 prlimit --as=40000000 "$tarvo" run ZERO.VD >out.txt 2>err.txt || status=$?
[ "$status" -eq 1 ] || { echo "an allocation failure gave status $status"; cat err.txt; exit 1; }
if grep -q "terminate called" err.txt; then echo "an uncaught exception"; exit 1; fi
[ -s err.txt ] || { echo "no message"; exit 1; }
# A small antenna under an address-space limit that holds its calculation but not a
# BLAS thread pool of one thread per core, nor a buffer for every frequency's thread at
# once: it is calculated, on fewer threads, and ends (no thread left waiting for room).
cat >small.nec <<'DECK'
CM Dipole of 21 segments
CE
GW 1 21 0 -5.1 10 0 5.1 10 .001
GE 0
EX 0 1 11 0 1.0 0.0
FR 0 1 0 0 14.2 0
EN
DECK
"$tarvo" import-nec small.nec SMALL.VD
for run in "300000000 run SMALL.VD" "400000000 run --jobs=8 --freq=14:14.5:0.05 SMALL.VD"; do
  read -r limit arguments <<<"$run"
  status=0
  # shellcheck disable=SC2086
  timeout 60 prlimit --as="$limit" "$tarvo" $arguments >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || { echo "$arguments under $limit bytes: status $status (124 a hang)"; cat err.txt; exit 1; }
  # shellcheck disable=SC2086
  "$tarvo" $arguments >free.txt
  cmp -s out.txt free.txt || { echo "$arguments under $limit bytes: other results"; exit 1; }
done
# `tarvo optimize` under the same limit with more jobs than buffers fit: fewer calculations
# at once, the same result, and it ends.
cat >plan.json <<'PLAN'
{"variables": [{"name": "W1.length", "min": 9.8, "max": 10.8}],
 "frequencies": "14:14.5:0.05",
 "goals": [{"type": "swr", "over": "mean", "z0": 50}], "budget": 20}
PLAN
status=0
timeout -s KILL 120 prlimit --as=400000000 "$tarvo" optimize --jobs=8 -o LIMITED.VD \
  --log=limited.csv plan.json SMALL.VD >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || { echo "optimize under 400 MB: status $status (137 a hang)"; cat err.txt; exit 1; }
"$tarvo" optimize --jobs=1 -o FREE.VD --log=free.csv plan.json SMALL.VD >free.txt
cmp -s LIMITED.VD FREE.VD || { echo "optimize under 400 MB: another antenna"; exit 1; }
cmp -s limited.csv free.csv || { echo "optimize under 400 MB: another log"; exit 1; }
# A 400-pulse antenna (a matrix of 2.5 MB) under 500 MB: OpenBLAS starts the pool
# threads that fit, so the check counts those, not one per core, and it is calculated.
cp "$fixtures/FOUR400.VD" .
status=0
timeout 120 prlimit --as=500000000 "$tarvo" run FOUR400.VD >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || { echo "400 pulses under 500 MB: status $status"; cat err.txt; exit 1; }
"$tarvo" run FOUR400.VD >free.txt
cmp -s out.txt free.txt || { echo "400 pulses under 500 MB: other results"; exit 1; }
echo "memory limits: refused with the figures, allocation failures are messages, small antennas calculated and optimised"
