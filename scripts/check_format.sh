#!/usr/bin/env bash
# Checks that every tracked C/C++ file follows the checked-in .clang-format; changes nothing.
# Exits non-zero and names the files that differ.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
format=${CLANG_FORMAT:-$(command -v clang-format || command -v clang-format-14 || true)}
[ -n "$format" ] || { echo "clang-format not found (package clang-format)" >&2; exit 1; }
mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp')
[ "${#files[@]}" -gt 0 ] || exit 0
printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$format" --dry-run --Werror --style=file || { echo "Files above differ from .clang-format" >&2; exit 1; }
