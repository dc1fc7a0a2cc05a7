#!/usr/bin/env bash
# Builds TARVO with its tests and runs them all. TARVO_WERROR=ON in the environment makes
# every compiler warning an error (as CI does); tools/fuzz.sh and tools/sanitize.sh take it too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S "$here" -B "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_TESTS=ON \
  -DTARVO_WERROR="${TARVO_WERROR:-OFF}" >/dev/null
cmake --build "$here/build/test" -j"$(nproc)"
cd "$here/build/test"
ctest --output-on-failure -j"$(nproc)" --timeout 600
