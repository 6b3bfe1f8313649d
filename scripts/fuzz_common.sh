# Shared by scripts/run_fuzz.sh and scripts/fuzz_long.sh (sourced): builds every libFuzzer target with
# clang in its own build folder and lists them. Each target is a layer's fuzz/fuzz_<name>.cpp, its seeds
# in that folder's corpus/fuzz_<name>/.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${PESAGEM_FUZZ_BUILD_DIR:-$root/build-fuzz}"
cxx="${PESAGEM_FUZZ_CXX:-$(command -v clang++ || command -v clang++-14)}"
cc="${PESAGEM_FUZZ_CC:-$(command -v clang || command -v clang-14)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

fuzz_build() {
  mkdir -p "$build_dir"
  local log="$build_dir/configure.log"
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DPESAGEM_FUZZ=ON >"$log" 2>&1 ||
    { cat "$log"; return 1; }
  cmake --build "$build_dir" --target pesagem_fuzzers -j"${PESAGEM_FUZZ_BUILD_JOBS:-$(nproc)}"
}

# One line per target: "<folder relative to the root> <name>".
fuzz_targets() {
  (cd "$root" && find . -path ./build -prune -o -path './build-*' -prune -o -path ./.git -prune -o \
    -path '*/fuzz/fuzz_*.cpp' -print | sed 's|^\./||' | sort |
    while read -r f; do echo "$(dirname "$f") $(basename "$f" .cpp)"; done)
}

# fuzz_run <folder> <name> <work folder> <workers> <libFuzzer options...>: runs one target over a copy of
# its seeds (the repository's corpus is not changed) as <workers> processes that share that corpus
# folder (libFuzzer reloads it every second, so each worker picks up what the others found); output
# in <work>/<name>.log (worker 1) and <work>/<name>.<n>.log (worker n), reproducers in
# <work>/<name>-artifacts/. Returns non-zero on a crash, a sanitizer report or a leak in any worker.
fuzz_run() {
  local folder="$1" name="$2" work="$3" workers="$4"
  shift 4
  local corpus="$work/$name-corpus" artifacts="$work/$name-artifacts"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$root/$folder/corpus/$name" ]; then cp "$root/$folder/corpus/$name"/* "$corpus"/ 2>/dev/null || true; fi
  # A target's own options (e.g. a longer or shorter -max_len), in <folder>/<name>.options.
  local own=()
  [ -f "$root/$folder/$name.options" ] && read -r -a own <"$root/$folder/$name.options"
  local pids=() logs=() n
  for ((n = 1; n <= workers; n++)); do
    local log="$work/$name.log"
    [ "$n" -gt 1 ] && log="$work/$name.$n.log"
    logs+=("$log")
    nice -n "${PESAGEM_FUZZ_NICE:-0}" "$build_dir/$folder/$name" "$corpus" -max_len=4096 -timeout="${PESAGEM_FUZZ_TIMEOUT:-10}" \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${own[@]}" "$@" >"$log" 2>&1 &
    pids+=("$!")
  done
  local status=0 i
  for i in "${!pids[@]}"; do
    local code=0
    wait "${pids[$i]}" || code=$?
    # Stopped by a signal (libFuzzer -interrupted_exitcode): the figures so far, no failure.
    if [ "$code" -eq 72 ] && grep -q 'libFuzzer: run interrupted' "${logs[$i]}"; then
      echo "$name: worker $((i + 1)) stopped" >&2
      code=0
    fi
    if [ "$code" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|invariant broken' "${logs[$i]}"; then
      echo "$name: failure (worker $((i + 1)), exit $code); reproducer(s):" >&2
      tail -40 "${logs[$i]}" >&2
      status=1
    fi
  done
  if [ "$status" -ne 0 ]; then
    for f in "$artifacts"/*; do [ -e "$f" ] && { echo "$f" >&2; od -c "$f" | head -20 >&2; }; done
  fi
  return $status
}

# fuzz_merge <folder> <name> <into> <corpus...>: the inputs of the corpora that add coverage to <into>
# (libFuzzer -merge=1), e.g. an empty folder for a run's minimized corpus.
fuzz_merge() {
  local folder="$1" name="$2"
  shift 2
  local own=()
  [ -f "$root/$folder/$name.options" ] && read -r -a own <"$root/$folder/$name.options"
  "$build_dir/$folder/$name" -merge=1 -max_len=4096 -timeout=10 "${own[@]}" "$@"
}

# The figures of one finished target: inputs executed (the sum over its workers), the longest
# worker's seconds, coverage (edges) and features (the highest worker's), workers.
fuzz_figures() {
  local work="$1" name="$2"
  local logs=("$work/$name.log")
  local f
  for f in "$work/$name".[0-9]*.log; do [ -e "$f" ] && logs+=("$f"); done
  local runs=0 secs=0 cov=0 ft=0 v
  for f in "${logs[@]}"; do
    v=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$f" | awk '{print $2}' | tail -1)
    runs=$((runs + ${v:-0}))
    v=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$f" | awk '{print $5}' | tail -1)
    [ "${v:-0}" -gt "$secs" ] && secs=$v
    v=$(grep -oE 'cov: [0-9]+' "$f" | awk '{print $2}' | tail -1)
    [ "${v:-0}" -gt "$cov" ] && cov=$v
    v=$(grep -oE 'ft: [0-9]+' "$f" | awk '{print $2}' | tail -1)
    [ "${v:-0}" -gt "$ft" ] && ft=$v
  done
  echo "inputs=$runs seconds=$secs cov=$cov ft=$ft workers=${#logs[@]}"
}
