#!/usr/bin/env bash
# Builds every libFuzzer target (scripts/fuzz_common.sh) and runs each, one after the other, for its
# share of a bounded time from its seed corpus.
# Usage: scripts/run_fuzz.sh [total seconds]   (default $PESAGEM_FUZZ_SECONDS, else 60)
# Exits non-zero on any crash, broken invariant, sanitizer report or build failure.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_common.sh"

total="${1:-${PESAGEM_FUZZ_SECONDS:-60}}"
fuzz_build
mapfile -t targets < <(fuzz_targets)
count=${#targets[@]}
each=$(( total / count ))
[ "$each" -ge 1 ] || each=1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for t in "${targets[@]}"; do
  read -r folder name <<<"$t"
  if fuzz_run "$folder" "$name" "$work" 1 -max_total_time="$each"; then
    echo "$name: no failure in ${each}s ($(fuzz_figures "$work" "$name"))"
  else
    status=1
  fi
done
exit $status
