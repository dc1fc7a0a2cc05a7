#!/usr/bin/env bash
# Builds the fuzz targets of the file readers (tests/fuzz/*_fuzz.cpp, with Debian's clang,
# libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a bounded
# time on its seed corpus tests/fuzz/corpus/<name>/. Inputs found on the way go to
# build/fuzz/corpus/<name>/ (the committed seeds stay as they are); an input that fails is
# kept as build/fuzz/artifacts/<name>-crash-... and the script fails.
#   tools/fuzz.sh [seconds per target (60)] [target names ...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/tools/deps.sh"
install_missing "${FUZZ_PACKAGES[@]}"
seconds="${1:-60}"
shift || true
build="$here/build/fuzz"
cmake -S "$here" -B "$build" -DTARVO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVO_WERROR="${TARVO_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j"$(nproc)"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for source in "$here"/tests/fuzz/*_fuzz.cpp; do
    stem="$(basename "$source" .cpp)"
    names+=("${stem%_fuzz}")
  done
fi

mkdir -p "$build/artifacts"
failed=()
for name in "${names[@]}"; do
  seeds="$here/tests/fuzz/corpus/$name"
  found="$build/corpus/$name"
  mkdir -p "$found"
  [ -d "$seeds" ] || { echo "fuzz: no seed corpus $seeds"; failed+=("$name"); continue; }
  echo "fuzz: $name for $seconds s"
  start=$SECONDS
  if ! "$build/${name}_fuzz" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
      "$found" "$seeds" >"$build/$name.log" 2>&1; then
    tail -n 60 "$build/$name.log"
    failed+=("$name")
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$build/$name.log" || true
  echo "fuzz: $name took $((SECONDS - start)) s"
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failures in ${failed[*]} (inputs in $build/artifacts)"
  exit 1
fi
echo "fuzz: all targets ran clean"
