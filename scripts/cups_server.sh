#!/usr/bin/env bash
# Throwaway CUPS daemon for the tests.
#   cups_server.sh start DIR [PORT]   configure and start cupsd in DIR: its own configuration, spool,
#                                     logs and state, listening on the Unix socket DIR/cups.sock
#                                     (and on 127.0.0.1:PORT when a port is given)
#   cups_server.sh stop DIR           stop it (by the pid in DIR/cupsd.pid; DIR is left for the caller)
# Prints the environment to export (eval "$(cups_server.sh start ...)"):
#   CUPS_SERVER        the daemon's socket, where libcups and the lp/lpadmin commands go
#   CUPS_SERVERROOT    an empty client folder, so the machine's client.conf and lpoptions stay out
#   PESAGEM_CUPS_DIR   DIR
# The daemon never runs as root: as root it runs as the unprivileged user "nobody", which then owns
# DIR. Anyone may administer its queues (it only listens on its own socket and on the loopback).
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?directory}
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)

case "$cmd" in
start)
  port=${3:-}
  [ -x "$cupsd" ] || { echo "cupsd not found (Debian package cups-daemon)" >&2; exit 1; }
  # A daemon still running for DIR is stopped first.
  [ -f "$dir/cupsd.pid" ] && bash "$0" stop "$dir"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  mkdir -p "$dir/etc/ppd" "$dir/etc/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" \
    "$dir/client"
  listen="Listen $dir/cups.sock"
  [ -n "$port" ] && listen="$listen
Listen 127.0.0.1:$port"
  cat >"$dir/etc/cupsd.conf" <<CONF
LogLevel warn
$listen
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobHistory No
PreserveJobFiles No
MaxJobs 0
JobRetryInterval 5
Timeout 30
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice No
CONF
  : >"$dir/etc/printers.conf"
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$dir"
    run=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env --)
  else
    run=()
  fi
  chmod 755 "$dir"
  # -f: in the foreground of its own session, so that its pid is the one recorded here.
  setsid "${run[@]}" "$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    </dev/null >>"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"
  for _ in $(seq 1 100); do
    if [ -S "$dir/cups.sock" ] && CUPS_SERVER="$dir/cups.sock" CUPS_SERVERROOT="$dir/client" \
      lpstat -r >/dev/null 2>&1; then
      echo "export CUPS_SERVER='$dir/cups.sock'"
      echo "export CUPS_SERVERROOT='$dir/client'"
      echo "export PESAGEM_CUPS_DIR='$dir'"
      exit 0
    fi
    kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "cupsd did not start; its log:" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  bash "$0" stop "$dir" || true
  exit 1
  ;;
stop)
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    if kill "$pid" 2>/dev/null; then
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -KILL "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/cupsd.pid"
  fi
  ;;
*) echo "usage: $0 start DIR [PORT] | stop DIR" >&2; exit 2 ;;
esac
