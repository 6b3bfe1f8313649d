#!/usr/bin/env bash
# Throwaway CUPS daemon for the tests.
#   cups_server.sh start DIR [PORT] [--stop-with PID] [--auth]
#                                     configure and start cupsd in DIR: its own configuration, spool,
#                                     logs and state, listening on the Unix socket DIR/d/cups.sock
#                                     (and on 127.0.0.1:PORT when a port is given). With --stop-with,
#                                     a watcher stops the daemon and removes DIR as soon as process PID
#                                     ends, however it ends (a test program that aborts included).
#                                     With --auth, jobs are created only for an authenticated user
#                                     (Basic; over the socket the client's own identity, PeerCred).
#   cups_server.sh restart DIR        stop it and start it again on the same configuration and state
#                                     (queues and held jobs stay; a watcher of --stop-with stays too)
#   cups_server.sh stop DIR           stop it (DIR is left for the caller)
# Prints the environment to export (eval "$(cups_server.sh start ...)"):
#   CUPS_SERVER        the daemon's socket, where libcups and the lp/lpadmin commands go
#   CUPS_SERVERROOT    an empty client folder, so the machine's client.conf and lpoptions stay out
#   PESAGEM_CUPS_DIR   DIR
# The daemon never runs as root: as root it runs as the unprivileged user "nobody". Root never acts on
# a path that user may change: DIR stays the caller's (it keeps the daemon's pid, read from the
# process started here, and the client folder); only DIR/d, written in full before it is handed over,
# becomes the daemon's, and the files created there afterwards (its output) are created as the daemon's
# user. Anyone may administer its queues (it only listens on its own socket and on the loopback).
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?directory}
script=$(readlink -f "$0")
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)

if [ "$(id -u)" = 0 ]; then
  as_daemon=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env --)
else
  as_daemon=()
fi

# DIR must be the caller's own real folder: its files are trusted by the caller (root included).
own_folder() {
  if [ -L "$1" ] || { [ -e "$1" ] && { [ ! -d "$1" ] || [ ! -O "$1" ]; }; }; then
    echo "$1 is not a folder of $(id -un) (a link, a file or another user's)" >&2
    exit 1
  fi
}

# The daemon's pid, when the file of DIR names a running cupsd of DIR's configuration.
daemon_pid() {
  local file="$dir/cupsd.pid" pid
  [ -f "$file" ] && [ ! -L "$file" ] && [ -O "$file" ] || return 1
  pid=$(cat "$file")
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "-c $dir/d/etc/cupsd.conf" || return 1
  echo "$pid"
}

# Starts cupsd on the configuration of $d; its pid goes to $pid and DIR/cupsd.pid.
launch() {
  # -f: in the foreground of its own session, so that the pid of the process started here is the
  # daemon's (setsid, setpriv and sh each replace themselves). Its output file is opened by the
  # daemon's user.
  setsid "${as_daemon[@]}" /bin/sh -c 'exec "$0" -f -c "$1" -s "$2" </dev/null >>"$3" 2>&1' \
    "$cupsd" "$d/etc/cupsd.conf" "$d/etc/cups-files.conf" "$d/log/cupsd.out" </dev/null >/dev/null 2>&1 &
  pid=$!
  echo "$pid" >"$dir/cupsd.pid"
}

# Waits until the daemon of launch answers and prints the environment; fails (the daemon stopped) when
# it does not.
wait_ready() {
  for _ in $(seq 1 100); do
    if [ -S "$d/cups.sock" ] && CUPS_SERVER="$d/cups.sock" CUPS_SERVERROOT="$dir/client" \
      lpstat -r >/dev/null 2>&1; then
      echo "export CUPS_SERVER='$d/cups.sock'"
      echo "export CUPS_SERVERROOT='$dir/client'"
      echo "export PESAGEM_CUPS_DIR='$dir'"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "cupsd did not start; its log:" >&2
  "${as_daemon[@]}" cat "$d/log/cupsd.out" "$d/log/error_log" >&2 2>/dev/null || true
  bash "$script" stop "$dir" || true
  return 1
}

case "$cmd" in
start)
  port=; stop_with=; auth=
  shift 2
  while [ $# -gt 0 ]; do
    case "$1" in
    --stop-with) stop_with=${2:?PID}; shift 2 ;;
    --auth) auth=1; shift ;;
    *) port=$1; shift ;;
    esac
  done
  [ -x "$cupsd" ] || { echo "cupsd not found (Debian package cups-daemon)" >&2; exit 1; }
  own_folder "$dir"
  # A daemon still running for DIR is stopped first.
  bash "$script" stop "$dir"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd -P)
  chmod 755 "$dir"
  d="$dir/d"
  # Whatever a previous daemon left is removed (rm never follows a link inside) and written anew.
  rm -rf "$d" "$dir/client"
  mkdir -p "$d/etc/ppd" "$d/etc/ssl" "$d/spool/tmp" "$d/cache" "$d/state/certs" "$d/log" "$dir/client"
  # --auth: creating a job takes an authenticated user (over the socket, the client's own: PeerCred).
  auth_limit=
  [ -n "$auth" ] && auth_limit="  <Limit Create-Job Print-Job Send-Document>
    AuthType Basic
    Require valid-user
    Order deny,allow
  </Limit>
"
  listen="Listen $d/cups.sock"
  [ -n "$port" ] && listen="$listen
Listen 127.0.0.1:$port"
  cat >"$d/etc/cupsd.conf" <<CONF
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
$auth_limit  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$d/etc/cups-files.conf" <<CONF
ServerRoot $d/etc
RequestRoot $d/spool
TempDir $d/spool/tmp
CacheDir $d/cache
StateDir $d/state
ErrorLog $d/log/error_log
AccessLog $d/log/access_log
PageLog $d/log/page_log
FileDevice No
CONF
  : >"$d/etc/printers.conf"
  # Handed over only now, written in full (chown -R does not follow links).
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$d"
  fi
  chmod 755 "$d"
  launch
  if [ -n "$stop_with" ]; then
    # The watcher's trap stops the daemon when the owner ends, whatever way it ends.
    setsid bash -c 'trap "bash \"\$0\" stop \"\$1\"; rm -rf \"\$1\"" EXIT; tail --pid="$2" -f /dev/null' \
      "$script" "$dir" "$stop_with" </dev/null >/dev/null 2>&1 &
  fi
  wait_ready
  ;;
restart)
  # The daemon of DIR stopped and started again on the same configuration and state: its queues and
  # the jobs it still holds stay, as when the spooler of a workstation restarts.
  own_folder "$dir"
  dir=$(cd "$dir" && pwd -P)
  d="$dir/d"
  [ -f "$d/etc/cupsd.conf" ] && [ ! -L "$d/etc/cupsd.conf" ] || { echo "no daemon configured in $dir" >&2; exit 1; }
  bash "$script" stop "$dir"
  launch
  wait_ready
  ;;
stop)
  [ -d "$dir" ] || exit 0
  dir=$(cd "$dir" && pwd -P)
  if pid=$(daemon_pid); then
    if kill "$pid" 2>/dev/null; then
      for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  if [ -f "$dir/cupsd.pid" ] && [ ! -L "$dir/cupsd.pid" ]; then
    rm -f "$dir/cupsd.pid"
  fi
  ;;
*) echo "usage: $0 start DIR [PORT] [--stop-with PID] [--auth] | restart DIR | stop DIR" >&2; exit 2 ;;
esac
