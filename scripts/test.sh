#!/usr/bin/env bash
# The whole test run on a fresh Debian machine: installs the packages, builds, starts a throwaway
# PostgreSQL cluster (stopped at the end whatever happens), runs the bounded fuzz run of the
# scale-string parser, then every test on SQLite and PostgreSQL. Either failing fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}

bash "$root/scripts/install_deps.sh"
bash "$root/scripts/build.sh"

work=$(mktemp -d /tmp/pesagem-test.XXXXXX)
chmod 755 "$work"
cleanup() {
  bash "$root/scripts/pg_cluster.sh" stop "$work/pg" || true
  rm -rf "$work"
}
trap cleanup EXIT

port=${PESAGEM_PG_TEST_PORT:-$(( 20000 + RANDOM % 20000 ))}
cluster_env=$(bash "$root/scripts/pg_cluster.sh" start "$work/pg" "$port")
eval "$cluster_env"
[ -n "${PESAGEM_PG_ADMIN:-}" ] || { echo "The PostgreSQL test cluster did not start" >&2; exit 1; }
# Every PostgreSQL test must run: a missing cluster fails them instead of skipping them.
export PESAGEM_REQUIRE_PG=1
export QT_QPA_PLATFORM=offscreen
export PESAGEM_SETTINGS="$work/pesagem.ini"
export PESAGEM_CONFIG_DIR="$work/config"
mkdir -p "$PESAGEM_CONFIG_DIR"

status=0
bash "$root/devices/fuzz/run_fuzz.sh" "${PESAGEM_FUZZ_SECONDS:-60}" || status=$?
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 300 || status=$?
exit $status
