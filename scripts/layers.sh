#!/usr/bin/env bash
# Prints every library target of the project with its folder and its direct links as its
# target_link_libraries lines state them, PUBLIC, PRIVATE and INTERFACE apart (cmake/PrintLinks.cmake,
# run in a scratch configuration): what the build links, not what a document says.
# docs/architecture.md's layer table is drawn from it.
#
#   scripts/layers.sh [--tests]     --tests: the executables (tests, tools, benchmarks) too
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake -S "$root" -B "$scratch" -G Ninja -DCMAKE_PROJECT_INCLUDE="$root/cmake/PrintLinks.cmake" |
  sed -n 's/^-- pesagem-links|//p' |
  awk -F'|' -v execs="$([ "${1:-}" = "--tests" ] && echo 1 || echo 0)" '
    $3 == "executable" && !execs { next }
    { printf "%-26s %-32s %-10s%s\n", ($1 == "" ? "." : $1), $2, $3, $4 }' |
  sort
