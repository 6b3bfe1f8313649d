#!/usr/bin/env bash
# Builds the scale-parser fuzzer with clang in its own build folder and runs it for a bounded time.
# Usage: devices/fuzz/run_fuzz.sh [seconds]   (default 60)
# Exits non-zero on any crash, sanitizer report or build failure.
set -euo pipefail

seconds="${1:-60}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="${PESAGEM_SOURCE_DIR:-$(cd "$here/../.." && pwd)}"
build_dir="${PESAGEM_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"
cxx="${PESAGEM_FUZZ_CXX:-$(command -v clang++ || command -v clang++-14)}"
cc="${PESAGEM_FUZZ_CC:-$(command -v clang || command -v clang-14)}"

mkdir -p "$build_dir"
work_log="$build_dir/configure.log"
cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  -DPESAGEM_FUZZ=ON >"$work_log" 2>&1 || { cat "$work_log"; exit 1; }
cmake --build "$build_dir" --target fuzz_balanca

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/
mkdir -p "$work/artifacts"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
status=0
"$build_dir/devices/fuzz/fuzz_balanca" "$work" \
  -max_total_time="$seconds" -max_len=512 -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" 2>&1 | tee "$work/fuzz.log" || status=$?

if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$work/fuzz.log"; then
  echo "fuzz_balanca: failure (exit $status); reproducer(s):" >&2
  for f in "$work"/artifacts/*; do [ -e "$f" ] && { echo "$f" >&2; od -c "$f" | head -20 >&2; }; done
  exit 1
fi
echo "fuzz_balanca: no crash in ${seconds}s"
