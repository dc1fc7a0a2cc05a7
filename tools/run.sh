#!/usr/bin/env bash
# Builds TARVO and starts it in the current directory (where it keeps TARVO.CFG and
# LAST.VD). Extra arguments go to the program: --terminal, --window, TV, ZB. The
# large-model program tarvo-zebu is built too and "ZB" is passed, so large antennas work
# out of the box.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
install_missing "${BUILD_PACKAGES[@]}"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target tarvo tarvo-zebu -j"$(nproc)"
zebu=()
if [ -x "$here/build/release/tarvo-zebu" ]; then zebu=(ZB); fi
exec "$here/build/release/tarvo" "$@" "${zebu[@]}"
