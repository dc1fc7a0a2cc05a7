#!/usr/bin/env bash
# SIGTERM stops the real large-model program cleanly: during the fill of a 3000-pulse
# antenna it ends with exit code 3, the record says "back to the main menu" (offset 159 =
# 2) and keeps the calculation state (offset 157 = 4, no matrix files yet), every other
# byte as it was, and no currents or temporary files are left.
set -euo pipefail
tarvo="$1"
zebu="$(dirname "$tarvo")/tarvo-zebu"
fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/fixtures" && pwd)"
[ -x "$zebu" ] || { echo "tarvo-zebu is not built beside tarvo"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$fixtures/FOUR3000.VD" "$work/\$ZBTEMP"
python3 - "$zebu" "$work/\$ZBTEMP" <<'PY'
import os, signal, struct, subprocess, sys
zebu, stem = sys.argv[1], sys.argv[2]
record = bytearray(1028)
record[68:70] = b"SD"
struct.pack_into("<h", record, 157, 4)      # calculation state
struct.pack_into("<h", record, 165, 1011)   # mark
struct.pack_into("<f", record, 287, 1.0001) # close-wire constant
struct.pack_into("<f", record, 309, 14.0)   # working frequency, MHz
for k in range(600, 1028):
    record[k] = k % 251
open(stem + ".M", "wb").write(record)
child = subprocess.Popen([zebu, stem], stdout=subprocess.PIPE, text=True,
                         env=dict(os.environ, TARVO_ZEBU_THREADS="1"))
for line in child.stdout:
    if line.startswith("progress fill"):
        child.send_signal(signal.SIGTERM)
        break
else:
    sys.exit("no fill progress line")
child.stdout.read()
code = child.wait(timeout=20)
assert code == 3, f"exit code {code}"
after = open(stem + ".M", "rb").read()
assert len(after) == 1028
assert struct.unpack_from("<h", after, 159)[0] == 2, "offset 159"
assert struct.unpack_from("<h", after, 157)[0] == 4, "offset 157"
for k in range(1028):
    if not 149 <= k < 161 and not 167 <= k < 171:
        assert after[k] == record[k], f"byte {k} changed"
left = sorted(os.listdir(os.path.dirname(stem)))
assert left == ["$ZBTEMP", "$ZBTEMP.M"], left
print("stopped cleanly")
PY
