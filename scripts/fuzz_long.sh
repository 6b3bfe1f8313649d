#!/usr/bin/env bash
# The long fuzz run: builds every libFuzzer target (scripts/fuzz_common.sh) and runs each for a number
# of inputs, at most $PESAGEM_FUZZ_JOBS (default 6) at once, then prints each target's figures.
# Usage: scripts/fuzz_long.sh [inputs per target]   (default 10000000)
# PESAGEM_FUZZ_MAX_SECONDS, when set, also bounds each target's time (a target slower than the
# inputs allow then stops early: its figures say how many it ran).
# The logs and any reproducers stay in $PESAGEM_FUZZ_WORK (default a new folder under /tmp, printed).
# Exits non-zero when any target failed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_common.sh"

runs="${1:-10000000}"
jobs="${PESAGEM_FUZZ_JOBS:-6}"
work="${PESAGEM_FUZZ_WORK:-$(mktemp -d /tmp/pesagem-fuzz.XXXXXX)}"
mkdir -p "$work"
fuzz_build
mapfile -t targets < <(fuzz_targets)

pids=()
names=()
for t in "${targets[@]}"; do
  read -r folder name <<<"$t"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  ( fuzz_run "$folder" "$name" "$work" -runs="$runs" ${PESAGEM_FUZZ_MAX_SECONDS:+-max_total_time=$PESAGEM_FUZZ_MAX_SECONDS} ) &
  pids+=("$!")
  names+=("$name")
done

status=0
for i in "${!pids[@]}"; do
  result=ok
  wait "${pids[$i]}" || { result=FAILED; status=1; }
  crashes=$(find "$work/${names[$i]}-artifacts" -type f | wc -l)
  echo "${names[$i]}: $result $(fuzz_figures "$work/${names[$i]}.log") crashes=$crashes"
done
echo "logs: $work"
exit $status
