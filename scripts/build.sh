#!/usr/bin/env bash
# Configures and builds the project into ${BUILD_DIR:-build}, with warnings as errors unless
# PESAGEM_WERROR=OFF. The demo and the test command both build here with the same flags, so a newcomer
# who runs both compiles the product once. The prefix is the package's (Debian's layout, see cmake/Packaging.cmake).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
  -DPESAGEM_WERROR=${PESAGEM_WERROR:-ON} -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
