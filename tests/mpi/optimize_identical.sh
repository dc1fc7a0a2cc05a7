#!/usr/bin/env bash
# An optimisation by tarvo-mpi on 2 and 4 ranks writes what `tarvo optimize` writes: the
# same description, log and table, for a restarted local search (its 5 starts spread
# over the ranks) and for a global search of one start.
TARVO="$(realpath "$1")" TARVO_MPI="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/mpi_helpers.bash"
examples="$here/../../docs/examples"

"$TARVO" import-nec "$examples/yagi20.nec" YAGI.VD
sed -e 's/"budget": 500/"budget": 100/' -e 's/"seed": 1/"seed": 1, "starts": 5/' \
  "$examples/yagi20-plan.json" >restarted.json
sed -e 's/"budget": 500/"budget": 40/' -e 's/"method": "BOBYQA"/"method": "CRS2"/' \
  "$examples/yagi20-plan.json" >global.json
grep -q '"starts": 5' restarted.json && grep -q '"CRS2"' global.json

for plan in restarted global; do
  "$TARVO" optimize --jobs=1 --output=one.VD --log=one.csv "$plan.json" YAGI.VD >one.txt
  for ranks in 2 4; do
    mpi "$ranks" optimize --output=many.VD --log=many.csv "$plan.json" YAGI.VD >many.txt
    cmp one.VD many.VD || { echo "$plan on $ranks ranks: another description"; exit 1; }
    cmp one.csv many.csv || { echo "$plan on $ranks ranks: another log"; exit 1; }
    diff <(sed '/^written:\|^log:/d' one.txt) <(sed '/^written:\|^log:/d' many.txt) ||
      { echo "$plan on $ranks ranks: another table"; exit 1; }
  done
  if [ "$plan" = restarted ]; then
    grep -q "from 5 starts, 100 evaluations" one.txt || { cat one.txt; exit 1; }
  fi
  rows=$(wc -l <one.csv)
  [ "$rows" -gt 30 ] || { echo "$plan: only $rows lines in the log"; exit 1; }
done
echo "tarvo-mpi optimize identical passed"
