#!/usr/bin/env bash
# The whole test run on a fresh Debian machine: installs the packages, builds with warnings as
# errors, checks the sources against the checked-in .clang-format, starts a throwaway PostgreSQL cluster
# and a throwaway CUPS daemon (both stopped at the end whatever happens), runs every fuzz target
# (60 s shared among them), then every test on SQLite and PostgreSQL, then the Debian package's test
# (scripts/package_test.sh), then builds everything a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan-ubsan preset of CMakePresets.json: its folders, build folder
# and sanitizer options) and runs every test again against the same cluster. Any of them failing
# fails the run. At the end it prints how long each phase took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}

# The sanitizer build's folder; the asan-ubsan preset's unless given.
export ASAN_BUILD_DIR=${ASAN_BUILD_DIR:-$root/build-asan}

# Each phase's duration, printed at the end whatever happens (phase NAME starts the next one).
phases=()
phase_start=$SECONDS
phase_name=""
phase() {
  [ -z "$phase_name" ] || phases+=("$(printf '%-16s %5d s' "$phase_name" $((SECONDS - phase_start)))")
  phase_name=$1
  phase_start=$SECONDS
}
print_phases() {
  phase ""
  echo "Test command phases:"
  printf '  %s\n' "${phases[@]}"
  printf '  %-16s %5d s\n' total "$SECONDS"
}

phase packages
bash "$root/scripts/install_deps.sh"
# The same build as the demo's (scripts/build.sh: same folder, same flags), so running both compiles once.
phase build
bash "$root/scripts/build.sh"

work=$(mktemp -d /tmp/pesagem-test.XXXXXX)
chmod 755 "$work"
cleanup() {
  bash "$root/scripts/cups_server.sh" stop "$work/cups" || true
  bash "$root/scripts/pg_cluster.sh" stop "$work/pg" || true
  rm -rf "$work"
  print_phases
}
trap cleanup EXIT

port=${PESAGEM_PG_TEST_PORT:-$(( 20000 + RANDOM % 20000 ))}
cluster_env=$(bash "$root/scripts/pg_cluster.sh" start "$work/pg" "$port")
eval "$cluster_env"
[ -n "${PESAGEM_PG_ADMIN:-}" ] || { echo "The PostgreSQL test cluster did not start" >&2; exit 1; }
# Every PostgreSQL test must run: a missing cluster fails them instead of skipping them.
export PESAGEM_REQUIRE_PG=1
# The printing tests' spooler: an unprivileged cupsd with its own configuration and socket; every
# test that needs it must run.
cups_env=$(bash "$root/scripts/cups_server.sh" start "$work/cups")
eval "$cups_env"
[ -n "${CUPS_SERVER:-}" ] || { echo "The CUPS test daemon did not start" >&2; exit 1; }
export PESAGEM_REQUIRE_CUPS=1
export QT_QPA_PLATFORM=offscreen
export PESAGEM_SETTINGS="$work/pesagem.ini"
export PESAGEM_CONFIG_DIR="$work/config"
mkdir -p "$PESAGEM_CONFIG_DIR"
# The stations the tests open keep their audit trail here, not in the user's state folder.
export PESAGEM_AUDIT_DIR="$work/audit"

status=0
phase format
bash "$root/scripts/check_format.sh" || status=$?
phase fuzz
bash "$root/scripts/run_fuzz.sh" "${PESAGEM_FUZZ_SECONDS:-60}" || status=$?
phase tests
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 300 || status=$?
# The Debian package: built, linted, unpacked into a scratch root and its host run from there.
phase package
bash "$root/scripts/package_test.sh" "$BUILD_DIR" || { echo "The package test failed" >&2; status=1; }

# Sanitizers, leak detection included: the asan-ubsan preset, configured afresh (a cache of an older
# scope does not stay), its tests run with the preset's sanitizer options and time limit. Any report
# ends the test program with a failure.
sanitized=0
phase "sanitizer build"
(cd "$root" && cmake --preset asan-ubsan --fresh -B "$ASAN_BUILD_DIR" >/dev/null) &&
  cmake --build "$ASAN_BUILD_DIR" -j"$(nproc)" || sanitized=$?
if [ "$sanitized" -eq 0 ]; then
  phase "sanitizer tests"
  (cd "$root" && ctest --preset asan-ubsan --test-dir "$ASAN_BUILD_DIR" -j"$(nproc)") || sanitized=$?
fi
[ "$sanitized" -eq 0 ] || { echo "The sanitizer run failed" >&2; status=1; }
exit $status
