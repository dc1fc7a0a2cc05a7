#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included; any finding ends the test that hit it) and runs the
# whole test suite. The leaks suppressed are SDL's own, inside SDL_Init under dbus, and
# fontconfig's cache that Cairo's text fills (tools/lsan.supp). The window tests run on SDL's software renderer without a GL driver:
# Mesa's driver under Xvfb leaks inside itself and is unloaded before the leak check,
# where no suppression can name it.
#   tools/sanitize.sh [parallel jobs (nproc)]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs="${1:-$(nproc)}"
build="$here/build/sanitize"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTARVO_TESTS=ON -DTARVO_SANITIZE=ON \
  -DTARVO_WERROR="${TARVO_WERROR:-OFF}" >/dev/null
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_RENDER_DRIVER=software LIBGL_DRIVERS_PATH=/nonexistent
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 1800
