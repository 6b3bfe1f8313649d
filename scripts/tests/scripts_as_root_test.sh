#!/usr/bin/env bash
# The test daemons' scripts run as root and hand folders to unprivileged users: what those users can
# change must never steer root, and a daemon whose owner program dies must not outlive it.
# Needs root (exit 77: skipped otherwise), cupsd and the PostgreSQL server binaries.
set -uo pipefail
[ "$(id -u)" = 0 ] || { echo "needs root"; exit 77; }
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/pesagem-scripts-test.XXXXXX)
chmod 755 "$work"
failures=0
# The cupsd processes started for a folder (found by their configuration's path).
cupsd_of() { pgrep -f -- "-c $1/(d/)?etc/cupsd.conf" || true; }
pids=()
cleanup() {
  bash "$root/scripts/cups_server.sh" stop "$work/cups" >/dev/null 2>&1 || true
  for p in "${pids[@]}" $(cupsd_of "$work/[a-z]*"); do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
# Waits up to 20 s for a condition.
wait_for() { for _ in $(seq 1 200); do eval "$1" && return 0; sleep 0.1; done; return 1; }

if command -v cupsd >/dev/null || [ -x /usr/sbin/cupsd ]; then
  # 1. The daemon's user cannot point root's stop at another process.
  sleep 600 & victim=$!; pids+=("$victim")
  eval "$(bash "$root/scripts/cups_server.sh" start "$work/cups")" || fail "cupsd did not start"
  daemon=$(cupsd_of "$work/cups")
  [ -n "$daemon" ] || fail "no cupsd for $work/cups"
  as_nobody sh -c "echo $victim > '$work/cups/cupsd.pid'" 2>/dev/null
  as_nobody sh -c "rm -f '$work/cups/cupsd.pid'; echo $victim > '$work/cups/cupsd.pid'" 2>/dev/null
  as_nobody sh -c "ln -sf /etc/shadow '$work/cups/d/log/cupsd.out'" 2>/dev/null
  bash "$root/scripts/cups_server.sh" stop "$work/cups"
  kill -0 "$victim" 2>/dev/null || fail "stop signalled a process named by the daemon's user"
  [ -z "$(cupsd_of "$work/cups")" ] || fail "stop left the daemon running"
  # A restart writes a new configuration, and nothing through a link the daemon's user planted.
  before=$(stat -c %U:%s /etc/shadow)
  eval "$(bash "$root/scripts/cups_server.sh" start "$work/cups")" || fail "cupsd did not restart"
  [ "$(stat -c %U:%s /etc/shadow)" = "$before" ] || fail "root wrote through a planted link"
  bash "$root/scripts/cups_server.sh" stop "$work/cups"

  # 2. A program that starts its own daemon and dies by SIGKILL leaves no daemon behind.
  sleep 600 & owner=$!; pids+=("$owner")
  eval "$(bash "$root/scripts/cups_server.sh" start "$work/owned" --stop-with "$owner")" ||
    fail "cupsd with --stop-with did not start"
  [ -n "$(cupsd_of "$work/owned")" ] || fail "no cupsd for $work/owned"
  kill -KILL "$owner"
  wait_for '[ -z "$(cupsd_of "$work/owned")" ] && [ ! -e "$work/owned" ]' ||
    fail "the daemon of a killed program outlived it"
else
  echo "cupsd not installed: its cases are skipped"
fi

# 3. A folder that is a link (or another user's) is refused before anything is handed over.
mkdir "$work/target"
ln -s "$work/target" "$work/link"
if bash "$root/scripts/pg_cluster.sh" start "$work/link" 1 >/dev/null 2>&1; then
  fail "pg_cluster.sh started in a linked folder"
fi
[ "$(stat -c %U "$work/target")" = root ] || fail "pg_cluster.sh gave the link's target away"
if bash "$root/scripts/cups_server.sh" start "$work/link" >/dev/null 2>&1; then
  fail "cups_server.sh started in a linked folder"
fi
[ "$(stat -c %U "$work/target")" = root ] || fail "cups_server.sh gave the link's target away"
mkdir "$work/others"; chown nobody: "$work/others"
if bash "$root/scripts/pg_cluster.sh" start "$work/others" 1 >/dev/null 2>&1; then
  fail "pg_cluster.sh started in another user's folder"
fi

[ "$failures" = 0 ] && echo "all passed"
exit $((failures > 0))
