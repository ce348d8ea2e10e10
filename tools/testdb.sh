#!/usr/bin/env bash
# A private MariaDB server for the test run.
#   testdb.sh start STATE   make a data folder under a fresh temporary folder, start
#                           the server on its own socket and a free loopback port, and
#                           write STATE/server.info (socket, port, folder)
#   testdb.sh stop STATE    stop that server and remove its temporary folder
# STATE is a folder of the build tree; nothing outside it and the temporary folder is touched.
set -euo pipefail

cmd=${1:?usage: testdb.sh start|stop STATE}
state=${2:?usage: testdb.sh start|stop STATE}
info="$state/server.info"

value() { sed -n "s/^$1=//p" "$info" 2>/dev/null; }

stop_server() {
  [ -f "$info" ] || return 0
  local dir pid sock
  dir=$(value dir); pid=$(value pid); sock=$(value socket)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    mariadb-admin --no-defaults --socket="$sock" -uroot shutdown >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  case "$dir" in /tmp/tovo-testdb.*) rm -rf "$dir" ;; esac
  rm -f "$info"
}

case "$cmd" in
start)
  mkdir -p "$state"
  stop_server   # a server left behind by an interrupted run
  dir=$(mktemp -d /tmp/tovo-testdb.XXXXXX)
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  user=$(id -un)
  # Temporary tables in a folder of the server's own: /tmp is shared with other servers.
  mkdir "$dir/tmp"
  if ! mariadb-install-db --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --user="$user" \
        --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
        >"$dir/install.log" 2>&1; then
    cat "$dir/install.log" >&2; rm -rf "$dir"; exit 1
  fi
  mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" --port="$port" \
    --bind-address=127.0.0.1 --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --user="$user" --character-set-server=latin1 --collation-server=latin1_swedish_ci \
    --local-infile=1 --innodb-flush-log-at-trx-commit="${TOVO_TESTDB_FLUSH:-2}" --skip-name-resolve \
    --max-connections=500 </dev/null >/dev/null 2>&1 &
  pid=$!
  printf 'dir=%s\nsocket=%s\nport=%s\npid=%s\n' "$dir" "$dir/mysqld.sock" "$port" "$pid" >"$info"
  for _ in $(seq 1 300); do
    if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
      echo "test server up on port $port, socket $dir/mysqld.sock"
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "test server did not start:" >&2
  cat "$dir/error.log" >&2 || true
  stop_server
  exit 1
  ;;
stop)
  stop_server
  ;;
*)
  echo "usage: testdb.sh start|stop STATE" >&2; exit 2 ;;
esac
