#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing, then
# configures and builds one build tree.
#   scripts/setup.sh release   -> build/         (programs, benchmarks)
#   scripts/setup.sh test      -> build/test/    (AddressSanitizer + UBSan, tests)
#   scripts/setup.sh plain     -> build/release/ (the plain Release build a packager makes: the libraries,
#                                 programs, data and benchmarks; the tests are built and run in build/test/)
# Warnings are errors in every tree made here.
set -euo pipefail
kind=${1:-release}
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(cmake ninja-build g++ pkg-config
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libogg-dev libvorbis-dev
  libsdl2-dev libfreetype-dev fonts-dejavu-core librsvg2-dev libcairo2-dev libxml2-dev
  abcmidi libfluidsynth-dev timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils openbox clang libclang-rt-14-dev lld)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "setup: these Debian packages are missing; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=$(nproc)
case "$kind" in
  release)
    cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNEROVANE_WERROR=ON >/dev/null
    cmake --build "$top/build" -j "$jobs"
    ;;
  test)
    cmake -S "$top" -B "$top/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNEROVANE_SANITIZE=ON \
        -DNEROVANE_WERROR=ON >/dev/null
    cmake --build "$top/build/test" -j "$jobs"
    ;;
  plain)
    cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEROVANE_WERROR=ON \
        -DNEROVANE_TESTS=OFF >/dev/null
    cmake --build "$top/build/release" -j "$jobs"
    ;;
  *) echo "setup: unknown build kind '$kind' (release, test or plain)" >&2; exit 2 ;;
esac
