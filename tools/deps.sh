# Installs the Debian packages given as arguments when any of them is missing.
# Sourced by run.sh and test.sh.
install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev zlib1g-dev console-data libopenblas-dev libcairo2-dev
  nlohmann-json3-dev libnlopt-cxx-dev libopenmpi-dev openmpi-bin libscalapack-openmpi-dev)
TEST_PACKAGES=(libgtest-dev xvfb xauth xdotool tmux python3 nec2c groff-base poppler-utils)
# The fuzz targets (tools/fuzz.sh): Debian's clang and its libFuzzer runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The format check (tools/format.sh): the clang-format of Debian's clang.
FORMAT_PACKAGES=(clang-format)
