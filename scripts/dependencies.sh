# Installs the Debian packages the build, the tests and the program need,
# when any of them is missing. Sourced by run.sh and test.sh.

HYSTREL_PACKAGES=(
  g++ make cmake pkg-config python3
  qt6-base-dev libgl-dev libcli11-dev nlohmann-json3-dev libgtest-dev
  fonts-ipafont-gothic fonts-liberation2
  xvfb xauth xdotool
  strace e2fsprogs util-linux
)

install_missing_packages() {
  local missing=() package
  for package in "${HYSTREL_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# The test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitizer_flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

build_project() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$build_dir" -j "$(nproc)"
}
