#!/usr/bin/env bash
# The long fuzz run: builds every libFuzzer target (scripts/fuzz_common.sh) and runs each for a number
# of inputs, then prints each target's figures.
# Usage: scripts/fuzz_long.sh [inputs per target] [target name...]   (default 10000000, every target)
# Each target runs as $PESAGEM_FUZZ_WORKERS (default 4) processes sharing one corpus folder (each picks
# up what the others found), each for its share of the inputs; $PESAGEM_FUZZ_JOBS (default 1) targets
# run at once, so jobs x workers is the number of cores taken. The inputs a target's figures give are
# the sum of its workers' executed inputs (libFuzzer's stat::number_of_executed_units).
# PESAGEM_FUZZ_MAX_SECONDS, when set, also bounds each target's time (a target slower than the
# inputs allow then stops early: its figures say how many it ran). PESAGEM_FUZZ_NICE (default 10) is
# the workers' niceness.
# The logs, the corpora, the minimized corpora (<name>-min/, libFuzzer -merge=1) and any reproducers
# stay in $PESAGEM_FUZZ_WORK (default a new folder under /tmp, printed).
# Exits non-zero when any target failed.
set -euo pipefail
# AddressSanitizer keeps the stack of every allocation; through Qt, built without frame pointers, most
# are unique, so its stack store grows for the whole run and each allocation gets slower (a worker fell
# from 2,200 to 500 inputs a second in 15 minutes). Two frames (the allocating function and its caller)
# keep the store small; every error is still found, and a reproducer run again without this option
# gives the full allocation stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1:malloc_context_size=2}"
# A worker runs at a low priority beside whatever else the machine does, so an input that takes
# 100 ms alone can wait many times that for a core: an input counts as hung (libFuzzer -timeout)
# after $PESAGEM_FUZZ_TIMEOUT seconds, 60 unless set (the bounded run of the tests keeps 10).
export PESAGEM_FUZZ_TIMEOUT="${PESAGEM_FUZZ_TIMEOUT:-60}"
source "$(dirname "${BASH_SOURCE[0]}")/fuzz_common.sh"

runs="${1:-10000000}"
[ "$#" -gt 0 ] && shift
jobs="${PESAGEM_FUZZ_JOBS:-1}"
workers="${PESAGEM_FUZZ_WORKERS:-4}"
work="${PESAGEM_FUZZ_WORK:-$(mktemp -d /tmp/pesagem-fuzz.XXXXXX)}"
mkdir -p "$work"
fuzz_build
mapfile -t targets < <(fuzz_targets)
if [ "$#" -gt 0 ]; then
  wanted=" $* "
  chosen=()
  for t in "${targets[@]}"; do
    read -r folder name <<<"$t"
    [[ "$wanted" == *" $name "* ]] && chosen+=("$t")
  done
  targets=("${chosen[@]}")
fi
echo "fuzz_long: ${#targets[@]} target(s), $runs inputs each, $workers worker(s) each, $jobs at once; logs: $work"

# One target: its workers, then its figures in <work>/<name>.figures.
longo() {
  local folder="$1" name="$2" result=ok
  local start end
  start=$(date +%s)
  PESAGEM_FUZZ_NICE="${PESAGEM_FUZZ_NICE:-10}" fuzz_run "$folder" "$name" "$work" "$workers" -runs=$(( (runs + workers - 1) / workers )) \
    ${PESAGEM_FUZZ_MAX_SECONDS:+-max_total_time=$PESAGEM_FUZZ_MAX_SECONDS} || result=FAILED
  end=$(date +%s)
  local min="$work/$name-min"
  rm -rf "$min" && mkdir -p "$min"
  fuzz_merge "$folder" "$name" "$min" "$work/$name-corpus" >"$work/$name.merge.log" 2>&1 || true
  local crashes
  crashes=$(find "$work/$name-artifacts" -type f | wc -l)
  local figuras
  figuras=$(fuzz_figures "$work" "$name")
  local feitos=${figuras#inputs=}
  feitos=${feitos%% *}
  [ "$result" = ok ] && [ "$feitos" -lt "$runs" ] && result="ok (stopped short of $runs)"
  echo "$name: $result $figuras wall=$((end - start))s execs/s=$((feitos / (end - start > 0 ? end - start : 1)))" \
    "corpus=$(find "$work/$name-corpus" -type f | wc -l) minimized=$(find "$min" -type f | wc -l)" \
    "crashes=$crashes" >"$work/$name.figures"
  [ "$result" = ok ]
}

pids=()
names=()
for t in "${targets[@]}"; do
  read -r folder name <<<"$t"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  longo "$folder" "$name" &
  pids+=("$!")
  names+=("$name")
done

status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || true
  if [ -f "$work/${names[$i]}.figures" ]; then
    cat "$work/${names[$i]}.figures"
    grep -q ": ok" "$work/${names[$i]}.figures" || status=1
  else
    echo "${names[$i]}: FAILED (no figures)"
    status=1
  fi
done
echo "logs: $work"
exit $status
