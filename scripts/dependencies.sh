# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Installs the Debian packages that are missing. Sourced by run.sh and test.sh.

# What building and running the program needs.
HYSTREL_BUILD_PACKAGES=(
  g++ make cmake
  qt6-base-dev qt6-svg-dev libgl-dev libcli11-dev nlohmann-json3-dev libtomlplusplus-dev
  libssl-dev
  fonts-ipafont-gothic fonts-liberation2
)

# What the tests need besides: the test framework, the interpreter of the
# reference analysis, the X server and the tools that drive the window and
# take its pictures (ImageMagick's import and compare), the
# fault injection tools (strace; chattr; mount, unshare, prlimit), the one
# clang-format version that scripts/check_format.sh checks with, clang with
# libFuzzer for the fuzz targets' regression tests, the validators of the
# installed desktop entry and AppStream metadata, GNU parallel, which runs
# the files of a lot on several jobs as a lab would on several machines, and
# the PDF tools that read the test reports back (pdftotext, pdffonts,
# pdfinfo, pdftoppm).
HYSTREL_TEST_PACKAGES=(
  libgtest-dev python3
  xvfb xauth xdotool imagemagick
  strace e2fsprogs util-linux mount
  clang-format-14
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream man-db
  parallel poppler-utils
)

# Installs those of the given packages that are not installed yet.
install_missing_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

# The test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitizer_flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

# Configures and builds one tree. The options given here override what the
# tree has cached from an earlier configure.
build_project() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$build_dir" -j "$(nproc)"
}
