#!/usr/bin/env bash
# `tarvo run` as a process: results on standard output, the progress bar on standard
# error only when it is a terminal, exit statuses, and the command program loading no
# screen library.
set -euo pipefail
tarvo="$(realpath "$1")"
decks="$(cd "$(dirname "${BASH_SOURCE[0]}")/../nec/decks" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

if ldd "$tarvo" | grep -q SDL2; then echo "tarvo loads SDL2"; exit 1; fi

"$tarvo" import-nec "$decks/yagi.nec" YAGI.VD
"$tarvo" run --freq=28:29:0.1 --jobs=3 --s1p=Y.S1P YAGI.VD >out.txt 2>err.txt
[ "$(grep -c 'SOURCE DATA' out.txt)" -eq 11 ] || { echo "not 11 source tables"; exit 1; }
[ ! -s err.txt ] || { echo "standard error is not a terminal, yet:"; cat err.txt; exit 1; }
[ "$(grep -c '^2[89]' Y.S1P)" -eq 11 ] || { echo "not 11 Touchstone lines"; exit 1; }

# Standard error on a terminal (script's pseudo-terminal), standard output to a file.
script -qec "'$tarvo' run --freq=28:29:0.1 YAGI.VD >tty_out.txt" typescript >/dev/null
grep -q '11/11' typescript || { echo "no progress bar on the terminal"; cat typescript; exit 1; }
cmp -s out.txt tty_out.txt || { echo "the results differ with the progress bar"; exit 1; }

status=0
"$tarvo" run --jobs=none YAGI.VD 2>usage.txt || status=$?
[ "$status" -eq 2 ] || { echo "a usage error gave status $status"; exit 1; }
status=0
"$tarvo" run MISSING.VD 2>missing.txt || status=$?
[ "$status" -eq 1 ] || { echo "a missing file gave status $status"; exit 1; }
grep -q "^tarvo: MISSING.VD: no such file$" missing.txt

# Results that cannot be written to standard output are a failure, not a success. The
# full device is a node of this test's own (made only as root), never the machine's.
if [ "$(id -u)" -eq 0 ] && mknod FULL c 1 7 2>/dev/null; then
  for arguments in "YAGI.VD" "--help"; do
    status=0
    # shellcheck disable=SC2086
    "$tarvo" run $arguments >FULL 2>full.txt || status=$?
    [ "$status" -eq 1 ] || { echo "run $arguments to a full disk gave status $status"; exit 1; }
    grep -q "^tarvo: write error" full.txt || { echo "no write error for run $arguments"; cat full.txt; exit 1; }
  done
  [ -c FULL ] || { echo "the full device node was replaced"; exit 1; }
else
  echo "not root: the write error to a full device is not tried"
fi

# The JSON document parses, also with quotes, a backslash, a control character and a code page 437 letter in the title.
{ printf 'CM "Yagi" \\ \001 \202 end\n'; grep -v '^CM' "$decks/yagi.nec"; } >quoted.nec
"$tarvo" import-nec quoted.nec QUOTED.VD
for antenna in YAGI.VD QUOTED.VD; do
  "$tarvo" run --json --loads --currents --pattern --analysis --freq=28,29 "$antenna" >run.json
  python3 -m json.tool run.json >/dev/null || { echo "run --json of $antenna is not valid JSON"; exit 1; }
done
echo "run command passed"
