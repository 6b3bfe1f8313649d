#!/usr/bin/env bash
# Configures and builds the project into ${BUILD_DIR:-build}. PESAGEM_WERROR=ON turns warnings into
# errors (the test command does). The prefix is the package's (Debian's layout, see cmake/Packaging.cmake).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DPESAGEM_WERROR=${PESAGEM_WERROR:-OFF} -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
