#!/usr/bin/env bash
# Builds TARVO for release and installs it with `cmake --install`: tarvo, tarvo-screen and
# tarvo-zebu in PREFIX/bin, the manual page tarvo(1) and the desktop entry.
#   tools/install.sh [PREFIX]      (default /usr/local; DESTDIR is honoured)
# The Debian packages the build needs are installed first when they are missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${1:-/usr/local}"
source "$here/tools/deps.sh"
install_missing "${BUILD_PACKAGES[@]}"
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target tarvo tarvo-screen tarvo-zebu -j"$(nproc)"
# Writing into the prefix may need root: sudo only when the target cannot be written.
target="${DESTDIR:-}$prefix"
probe="$target"
while [ ! -e "$probe" ]; do probe="$(dirname "$probe")"; done
sudo=""
if [ ! -w "$probe" ] && [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo env DESTDIR="${DESTDIR:-}" cmake --install "$here/build/release" --prefix "$prefix" --strip
echo "Installed into $target; start it with: $prefix/bin/tarvo"
