#!/usr/bin/env bash
# `tarvo optimize` of the built program ended by Ctrl-C (SIGINT) and by SIGTERM: it stops
# the search, writes the best description found so far and its log, says so and exits
# with status 130; the written description runs.
set -euo pipefail
tarvo="$1"
examples="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../docs/examples" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# Job control: a background job keeps SIGINT as a terminal's Ctrl-C would deliver it.
set -m

env -u DISPLAY "$tarvo" import-nec "$examples/yagi20.nec" YAGI.VD
# The example plan with a budget far beyond what a second holds, searched globally.
sed -e 's/"budget": 500/"budget": 1000000/' -e 's/"method": "BOBYQA"/"method": "DIRECT-L"/' \
  "$examples/yagi20-plan.json" >plan.json
grep -q '"budget": 1000000' plan.json

for signal in INT TERM; do
  rm -f YAGI-opt.VD YAGI-opt.csv
  env -u DISPLAY "$tarvo" optimize --jobs=2 plan.json YAGI.VD >out.txt 2>err.txt &
  pid=$!
  # Until the search is under way (the start evaluated, the log not yet written).
  sleep 1.5
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 130 ] || { echo "SIG$signal gave status $status"; cat err.txt; exit 1; }
  grep -q "(stopped by Ctrl-C)" out.txt || { echo "SIG$signal: no note of the stop"; cat out.txt; exit 1; }
  [ -s YAGI-opt.VD ] || { echo "SIG$signal: no description written"; exit 1; }
  rows=$(wc -l <YAGI-opt.csv)
  [ "$rows" -gt 2 ] || { echo "SIG$signal: the log has $rows lines"; exit 1; }
  env -u DISPLAY "$tarvo" run --freq=14.2 YAGI-opt.VD >run.txt
  grep -q "Impedance" run.txt
done
# A second Ctrl-C ends it at once, writing nothing: here while the start of an antenna of
# 2100 pulses is still being calculated, which takes seconds.
sed -e 's/^GW \([123]\) 21 /GW \1 701 /' "$examples/yagi20.nec" >big.nec
grep -q '^GW 3 701 ' big.nec
env -u DISPLAY "$tarvo" import-nec big.nec BIG.VD
env -u DISPLAY "$tarvo" optimize --jobs=1 plan.json BIG.VD >out.txt 2>err.txt &
pid=$!
sleep 1.5
kill -s INT "$pid"
sleep 0.5
kill -s INT "$pid"
started=$SECONDS
status=0
wait "$pid" || status=$?
[ "$status" -eq 130 ] || { echo "a second SIGINT gave status $status"; cat err.txt; exit 1; }
[ ! -e BIG-opt.VD ] || { echo "a second SIGINT still wrote BIG-opt.VD ($((SECONDS - started)) s later)"; exit 1; }
echo "optimize interrupt passed"
