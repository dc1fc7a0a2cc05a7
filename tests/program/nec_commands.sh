#!/usr/bin/env bash
# The NEC-2 deck commands of the built program: help, usage errors, and a deck imported
# and exported again without a screen.
set -euo pipefail
tarvo="$1"
decks="$(cd "$(dirname "${BASH_SOURCE[0]}")/../nec/decks" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

env -u DISPLAY "$tarvo" --help >help.txt
grep -q "^  or:  tarvo import-nec DECK ANTENNA.VD$" help.txt

status=0
env -u DISPLAY "$tarvo" import-nec only-one.nec 2>usage.txt || status=$?
[ "$status" -eq 2 ] || { echo "usage error gave status $status"; exit 1; }
grep -q "Try 'tarvo import-nec --help'" usage.txt

status=0
env -u DISPLAY "$tarvo" import-nec "$decks/unsupported.nec" BAD.VD 2>refused.txt || status=$?
[ "$status" -eq 1 ] || { echo "a refused deck gave status $status"; exit 1; }
grep -q "unsupported.nec:5: SP card refused" refused.txt
[ ! -e BAD.VD ] || { echo "a refused deck left BAD.VD"; exit 1; }

env -u DISPLAY "$tarvo" import-nec "$decks/yagi.nec" YAGI.VD
[ "$(stat -c %s YAGI.VD)" -eq $((170 * 4)) ] || { echo "YAGI.VD is not 4 records long"; exit 1; }
env -u DISPLAY "$tarvo" export-nec YAGI.VD yagi.nec
grep -q "^GW 2 21 0 -2.5 0 0 2.5 0 0.00635$" yagi.nec
grep -q "^EX 0 2 11 0 1 0$" yagi.nec
echo "nec commands passed"
