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

# fuzz_run <folder> <name> <work folder> <libFuzzer options...>: runs one target over a copy of its
# seeds (the repository's corpus is not changed); output in <work>/<name>.log, reproducers in
# <work>/<name>-artifacts/. Returns non-zero on a crash, a sanitizer report or a leak.
fuzz_run() {
  local folder="$1" name="$2" work="$3"
  shift 3
  local corpus="$work/$name-corpus" artifacts="$work/$name-artifacts"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$root/$folder/corpus/$name" ]; then cp "$root/$folder/corpus/$name"/* "$corpus"/ 2>/dev/null || true; fi
  # A target's own options (e.g. a longer or shorter -max_len), in <folder>/<name>.options.
  local own=()
  [ -f "$root/$folder/$name.options" ] && read -r -a own <"$root/$folder/$name.options"
  local status=0
  "$build_dir/$folder/$name" "$corpus" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${own[@]}" "$@" >"$work/$name.log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$work/$name.log"; then
    echo "$name: failure (exit $status); reproducer(s):" >&2
    tail -40 "$work/$name.log" >&2
    for f in "$artifacts"/*; do [ -e "$f" ] && { echo "$f" >&2; od -c "$f" | head -20 >&2; }; done
    return 1
  fi
  return 0
}

# The figures of one finished run: inputs executed, seconds, coverage (edges) and features.
fuzz_figures() {
  local log="$1"
  local runs secs cov ft
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | awk '{print $2}' | tail -1)
  secs=$(grep -oE 'Done [0-9]+ runs in [0-9]+ second' "$log" | awk '{print $5}' | tail -1)
  cov=$(grep -oE 'cov: [0-9]+' "$log" | awk '{print $2}' | tail -1)
  ft=$(grep -oE 'ft: [0-9]+' "$log" | awk '{print $2}' | tail -1)
  echo "inputs=${runs:-?} seconds=${secs:-?} cov=${cov:-?} ft=${ft:-?}"
}
