#!/usr/bin/env bash
# The configure-time layer check (cmake/LinkClosure.cmake) on scratch projects: a forbidden target
# reached directly, through another target's interface and through a static library's private link
# fails the configuration and names the chain; a closure without it configures.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# configure <name> <links of "top"> : a project where top links the given items, Fake::Widgets is an
# imported target, mid links Fake::Widgets publicly and low privately (static).
configure() {
  mkdir -p "$scratch/$1"
  cat >"$scratch/$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(layer_check_$1 LANGUAGES C)
file(WRITE \${CMAKE_BINARY_DIR}/empty.c "")
add_library(Fake::Widgets INTERFACE IMPORTED)
add_library(mid INTERFACE)
target_link_libraries(mid INTERFACE Fake::Widgets)
add_library(low STATIC \${CMAKE_BINARY_DIR}/empty.c)
target_link_libraries(low PRIVATE Fake::Widgets)
add_library(plain STATIC \${CMAKE_BINARY_DIR}/empty.c)
add_library(top STATIC \${CMAKE_BINARY_DIR}/empty.c)
target_link_libraries(top PUBLIC $2)
include($root/cmake/LinkClosure.cmake)
pesagem_forbid_in_link_closure(top Fake::Widgets)
CMAKE
  cmake -S "$scratch/$1" -B "$scratch/$1/build" >"$scratch/$1.log" 2>&1
}

status=0
expect_refused() { # <name> <links> <chain>
  if configure "$1" "$2"; then
    echo "FAIL: top linking $2 configured" >&2
    status=1
  elif ! tr -s ' \n' ' ' <"$scratch/$1.log" | grep -qF "$3"; then
    echo "FAIL: the message for $2 does not name the chain \"$3\":" >&2
    cat "$scratch/$1.log" >&2
    status=1
  fi
}
expect_refused direct Fake::Widgets "top -> Fake::Widgets"
expect_refused interface "plain mid" "top -> mid -> Fake::Widgets"
expect_refused private low "top -> low -> Fake::Widgets"
if ! configure plain plain; then
  echo "FAIL: a closure without the forbidden target was refused:" >&2
  cat "$scratch/plain.log" >&2
  status=1
fi
exit $status
