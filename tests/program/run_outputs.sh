#!/usr/bin/env bash
# The outputs of `tarvo run`, `import-nec` and `export-nec` as a process: "-" is standard
# output (a file or a pipe), a FIFO and a symbolic link are written through and stay what
# they are, two outputs naming one file are wrong usage, an endless input is refused.
# Everything happens in a directory of its own; no device of the machine is written.
set -euo pipefail
tarvo="$(realpath "$1")"
decks="$(cd "$(dirname "${BASH_SOURCE[0]}")/../nec/decks" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$tarvo" import-nec "$decks/yagi.nec" YAGI.VD
"$tarvo" run --freq=28:29:0.25 --s1p=Y.S1P YAGI.VD >/dev/null

# --s1p=- to a file and to a pipe: the Touchstone data alone.
"$tarvo" run --freq=28:29:0.25 --s1p=- YAGI.VD >out.s1p
cmp out.s1p Y.S1P || { echo "--s1p=- to a file differs from --s1p=Y.S1P"; exit 1; }
"$tarvo" run --freq=28:29:0.25 --s1p=- YAGI.VD | cat >piped.s1p
cmp piped.s1p Y.S1P || { echo "--s1p=- to a pipe differs"; exit 1; }
[ ! -e ./- ] || { echo "a file named - was written"; exit 1; }

# "-" for import-nec and export-nec.
"$tarvo" import-nec "$decks/yagi.nec" - | cmp - YAGI.VD || { echo "import-nec to - differs"; exit 1; }
"$tarvo" export-nec YAGI.VD E.NEC
"$tarvo" export-nec YAGI.VD - | cmp - E.NEC || { echo "export-nec to - differs"; exit 1; }

# A FIFO gets the data and stays a FIFO; a link is written through and stays a link.
mkfifo PIPE
cat PIPE >from_pipe.s1p &
reader=$!
"$tarvo" run --freq=28:29:0.25 --s1p=PIPE YAGI.VD >/dev/null
wait "$reader"
[ -p PIPE ] || { echo "the FIFO was replaced"; exit 1; }
cmp from_pipe.s1p Y.S1P || { echo "the FIFO's reader did not get the Touchstone data"; exit 1; }
mkdir real
ln -s real/T.S1P LINK.S1P
"$tarvo" run --freq=28:29:0.25 --s1p=LINK.S1P YAGI.VD >/dev/null
[ -L LINK.S1P ] || { echo "the link was replaced"; exit 1; }
cmp real/T.S1P Y.S1P || { echo "the link's target does not hold the data"; exit 1; }

# Two outputs naming one file: wrong usage, nothing written.
for arguments in "--csv=x --s1p=x-source.csv" "--csv=x --s1p=X-SOURCE.CSV" "--s1p=yagi.vd"; do
  status=0
  # shellcheck disable=SC2086
  "$tarvo" run $arguments YAGI.VD >usage.out 2>usage.err || status=$?
  [ "$status" -eq 2 ] || { echo "run $arguments gave status $status"; exit 1; }
  grep -q "^tarvo run: the output" usage.err || { echo "no message for $arguments"; cat usage.err; exit 1; }
  [ ! -s usage.out ] || { echo "run $arguments wrote to standard output"; exit 1; }
done
[ ! -e x-source.csv ] && [ ! -e X-SOURCE.CSV ] || { echo "a CSV file was written"; exit 1; }
cmp -s <("$tarvo" export-nec YAGI.VD -) E.NEC || { echo "YAGI.VD was changed"; exit 1; }

# An endless input is refused with a message, without exhausting memory.
mkfifo ENDLESS
yes >ENDLESS &
status=0
"$tarvo" run ENDLESS 2>endless.err || status=$?
wait || true
[ "$status" -eq 1 ] || { echo "an endless input gave status $status"; exit 1; }
grep -q "^tarvo: ENDLESS: larger than 5570560 bytes, the most a description file holds (or an endless input)$" endless.err ||
  { echo "no message for an endless input"; cat endless.err; exit 1; }
echo "run outputs passed"
