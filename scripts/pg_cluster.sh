#!/usr/bin/env bash
# Throwaway PostgreSQL cluster for the tests.
#   pg_cluster.sh start DIR PORT   initdb + start in DIR, listening on 127.0.0.1:PORT and a Unix socket in DIR
#   pg_cluster.sh restart DIR      restart it (fast shutdown: sessions are ended), waiting until it is up
#   pg_cluster.sh stop DIR         stop it (and leave DIR for the caller to remove)
# Prints the environment to export: PESAGEM_PG_ADMIN (superuser over the socket, no password) and
# PESAGEM_PG_HOST/PESAGEM_PG_PORT (loopback TCP, where every role must give its password).
# initdb refuses to run as root, so as root the cluster runs as the unprivileged user "postgres"
# (created when missing). Root never acts on a path that user may change: DIR must be a new folder or
# one of root's own (never a link), and once it is handed over every file in it (the logs, the
# server's configuration) is written by the cluster's user; stopping goes through pg_ctl run as that
# user, which reads the server's pid file with that user's rights only.
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?directory}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  port=${3:?port}
  if [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; then
    useradd --system --home-dir /var/lib/postgresql --shell /bin/bash postgres
  fi
  if [ -L "$dir" ] || { [ -e "$dir" ] && { [ ! -d "$dir" ] || [ ! -O "$dir" ] || [ -n "$(ls -A "$dir")" ]; }; }; then
    echo "$dir must be a new or empty folder of $(id -un) (not a link, a file or another user's)" >&2
    exit 1
  fi
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd -P)
  chmod 700 "$dir"
  [ "$(id -u)" = 0 ] && chown postgres: "$dir"
  as_owner sh -c 'exec "$0" -D "$1/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$1/initdb.log" 2>&1' "$bindir/initdb" "$dir"
  as_owner tee -a "$dir/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
password_encryption = 'scram-sha-256'
CONF
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null
  echo "export PESAGEM_PG_ADMIN='host=$dir port=$port user=postgres dbname=postgres'"
  echo "export PESAGEM_PG_HOST=127.0.0.1"
  echo "export PESAGEM_PG_PORT=$port"
  ;;
restart)
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 60 restart >/dev/null
  ;;
stop)
  if as_owner test -f "$dir/data/postmaster.pid"; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  ;;
*) echo "usage: $0 start DIR PORT | restart DIR | stop DIR" >&2; exit 2 ;;
esac
