#!/usr/bin/env bash
# Every quoted include names its module: "db/query.h", "core/guard.h", "station/...", never a bare
# name that some target's include folder happens to hold. A quoted include must resolve to exactly one
# tracked file under the include roots of its module:
#   the source root          every folder path ("core/guard.h", "devices/...", "weighing/tf_...h")
#   session/                 "db/..."
#   dialogs/                 "<folder of dialogs/>/..." ("forms/...", "erro/...", ...)
#   weighing/                "station/...", "presenters/...", "trilha/...", "segundavia/..."
#   labels/                  "widgets/..."
#   host/                    "check/..."
#   host/include/            "pesagem.h" (the library's public header)
#   tools/                   "scale_simulator/..."
# Files the build generates next to their source (Qt's "x.moc", "moc_x.cpp", "ui_x.h") are not checked.
#
#   include_names_test.sh [ROOT]     checks the tracked C and C++ files of ROOT (default: this repository)
#   include_names_test.sh --self-test  shows on scratch repositories that a bare name and an ambiguous
#                                      name fail and a module path passes
set -euo pipefail

check_tree() {
  local root=$1
  cd "$root"
  declare -A tracked=()
  local f
  while IFS= read -r -d '' f; do
    tracked["$f"]=1
  done < <(git ls-files -z)
  declare -A dialog_modules=()
  for f in "${!tracked[@]}"; do
    [[ $f == dialogs/*/* ]] && { f=${f#dialogs/}; dialog_modules["${f%%/*}"]=1; }
  done

  local failures=0 file line name first count matches candidate
  while IFS= read -r -d '' file; do
    while IFS=: read -r line name; do
      case "${name##*/}" in *.moc | moc_* | ui_*) continue ;; esac
      first=${name%%/*}
      local -a candidates=("$name")
      if [[ $name == */* ]]; then
        case "$first" in
          db) candidates+=("session/$name") ;;
          station | presenters | trilha | segundavia) candidates+=("weighing/$name") ;;
          widgets) candidates+=("labels/$name") ;;
          check) candidates+=("host/$name") ;;
          scale_simulator) candidates+=("tools/$name") ;;
        esac
        [[ -n ${dialog_modules[$first]:-} ]] && candidates+=("dialogs/$name")
      elif [[ $name == pesagem.h ]]; then
        candidates+=("host/include/$name")
      fi
      count=0
      matches=""
      if [[ "/$name/" != */./* && "/$name/" != */../* ]]; then
        for candidate in "${candidates[@]}"; do
          if [[ -n ${tracked[$candidate]:-} ]]; then
            count=$((count + 1))
            matches+=" $candidate"
          fi
        done
      fi
      if [ "$count" -ne 1 ]; then
        if [ "$count" -eq 0 ]; then
          echo "$file:$line: #include \"$name\" names no module (no tracked file under the include roots)"
        else
          echo "$file:$line: #include \"$name\" is ambiguous:$matches"
        fi
        failures=$((failures + 1))
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
      sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/' || true)
  done < <(git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp' '*.inc')
  if [ "$failures" -ne 0 ]; then
    echo "$failures quoted include(s) above do not name their module (see scripts/tests/include_names_test.sh)" >&2
    return 1
  fi
}

self_test() {
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  make_repo() { # <folder> <include line of core/guard.cpp> [extra tracked file]
    mkdir -p "$1/core" "$1/session/db"
    printf '#pragma once\n' >"$1/core/guard.h"
    printf '#pragma once\n' >"$1/session/db/query.h"
    printf '%s\n#include "db/query.h"\n#include "x.moc"\n' "$2" >"$1/core/guard.cpp"
    if [ -n "${3:-}" ]; then mkdir -p "$1/$(dirname "$3")" && printf '#pragma once\n' >"$1/$3"; fi
    git -C "$1" init -q && git -C "$1" add -A
  }
  local ok=1
  make_repo "$scratch/good" '#include "core/guard.h"'
  (check_tree "$scratch/good") >/dev/null 2>&1 || { echo "self-test: a module path was refused" >&2; ok=0; }
  make_repo "$scratch/bare" '#include "guard.h"'
  if (check_tree "$scratch/bare") >/dev/null 2>&1; then echo "self-test: a bare name passed" >&2; ok=0; fi
  make_repo "$scratch/dotted" '#include "../core/guard.h"'
  if (check_tree "$scratch/dotted") >/dev/null 2>&1; then echo "self-test: a relative path passed" >&2; ok=0; fi
  make_repo "$scratch/twice" '#include "core/guard.h"' db/query.h
  if (check_tree "$scratch/twice") >/dev/null 2>&1; then echo "self-test: an ambiguous name passed" >&2; ok=0; fi
  [ "$ok" -eq 1 ]
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
else
  check_tree "${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
fi
