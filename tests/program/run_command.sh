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
echo "run command passed"
