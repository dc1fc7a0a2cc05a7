#!/usr/bin/env bash
# `cpack -G DEB` of the build makes a Debian package that holds the installed files under
# /usr and declares the runtime packages they need.
set -euo pipefail
build="$(cd "$(dirname "$(realpath "$1")")" && pwd)"
command -v cpack >/dev/null || { echo "cpack is not installed"; exit 1; }
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is not installed"; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { echo "cpack failed:"; cat "$work/cpack.log"; exit 1; }
package="$(ls "$work"/tarvo_*.deb)"
dpkg-deb -c "$package" | awk '{print $6}' >"$work/contents.txt"
for file in ./usr/bin/tarvo ./usr/bin/tarvo-screen ./usr/bin/tarvo-zebu ./usr/share/man/man1/tarvo.1 \
            ./usr/share/applications/tarvo.desktop; do
  grep -qx -- "$file" "$work/contents.txt" || { echo "the package lacks $file:"; cat "$work/contents.txt"; exit 1; }
done
# tarvo-mpi and its manual page exactly when the build made it, with OpenMPI's library.
if [ -x "$build/tarvo-mpi" ]; then
  grep -qx -- ./usr/bin/tarvo-mpi "$work/contents.txt" || { echo "the package lacks tarvo-mpi"; exit 1; }
  grep -q -- "man1/tarvo-mpi.1" "$work/contents.txt" || { echo "the package lacks tarvo-mpi's manual page"; exit 1; }
  grep -qw libopenmpi3 <<<"$(dpkg-deb -f "$package" Depends)" ||
    { echo "the package with tarvo-mpi does not depend on libopenmpi3"; exit 1; }
elif grep -q -- "tarvo-mpi" "$work/contents.txt"; then
  echo "the package holds tarvo-mpi, which this build did not make"; exit 1
fi
[ "$(dpkg-deb -f "$package" Package)" = tarvo ] || { echo "the package is not named tarvo"; exit 1; }
depends="$(dpkg-deb -f "$package" Depends)"
for needed in libsdl2-2.0-0 zlib1g libopenblas0 libnlopt0 console-data libstdc++6 libcairo2; do
  grep -qw -- "$needed" <<<"$depends" || { echo "the package does not depend on $needed: $depends"; exit 1; }
done
# The packaged programs run: the command program's help from the unpacked tree.
dpkg-deb -x "$package" "$work/unpacked"
"$work/unpacked/usr/bin/tarvo" --version | grep -q "^tarvo " || { echo "the packaged tarvo does not run"; exit 1; }
echo "debian package passed"
