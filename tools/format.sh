#!/usr/bin/env bash
# Formats the C++ sources (src/, tests/, bench/) in the style of .clang-format, in place.
#   tools/format.sh           format every source file
#   tools/format.sh --check   change nothing; list the files that differ and fail if any do
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
install_missing "${FORMAT_PACKAGES[@]}"
cd "$here"
mapfile -t sources < <(find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) \
                         -not -path 'tests/fuzz/corpus/*' | sort)
if [ "${1:-}" = "--check" ]; then
  differing=()
  for source in "${sources[@]}"; do
    clang-format --style=file "$source" | cmp -s - "$source" || differing+=("$source")
  done
  if [ ${#differing[@]} -gt 0 ]; then
    printf 'not formatted (run tools/format.sh): %s\n' "${differing[@]}"
    exit 1
  fi
  echo "format: ${#sources[@]} files as .clang-format has them"
else
  clang-format --style=file -i "${sources[@]}"
fi
