#!/usr/bin/env bash
# A private MariaDB server for the test run.
#   testdb.sh start STATE   make a data folder under a fresh temporary folder, start
#                           the server on its own socket and a free loopback port, and
#                           write STATE/server.info (socket, port, folder)
#   testdb.sh start STATE tls
#                           the same as a server that is not this PC in the library's sense:
#                           TLS with a certificate made now (a CA of its own signs the server's,
#                           which names the address 127.0.0.1; server.info names the CA file as
#                           ca=), listening on 127.0.0.1 and 127.0.0.2 (an address the
#                           certificate does not name), and over TCP only accounts that the tests
#                           make (root without a password answers on the socket alone)
#   testdb.sh stop STATE    stop that server and remove its temporary folder
# STATE is a folder of the build tree; nothing outside it and the temporary folder is touched.
set -euo pipefail

cmd=${1:?usage: testdb.sh start|stop STATE [tls]}
state=${2:?usage: testdb.sh start|stop STATE [tls]}
tls=${3:-}
info="$state/server.info"

# A CA and the server's certificate signed by it, for the address 127.0.0.1, valid for a few days.
make_certificates() {
  local d=$1
  mkdir -p "$d"
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 7 -subj "/CN=Tovo test CA" \
    -addext basicConstraints=critical,CA:TRUE -keyout "$d/ca-key.pem" -out "$d/ca.pem" 2>/dev/null
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=127.0.0.1" \
    -keyout "$d/server-key.pem" -out "$d/server.csr" 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\n' >"$d/server.ext"
  openssl x509 -req -in "$d/server.csr" -CA "$d/ca.pem" -CAkey "$d/ca-key.pem" -CAcreateserial -days 7 \
    -extfile "$d/server.ext" -out "$d/server.pem" 2>/dev/null
  chmod 600 "$d/ca-key.pem" "$d/server-key.pem"
}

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
  # A temporary folder of the server's own: servers started side by side never share one.
  mkdir -p "$dir/tmp"
  if ! mariadb-install-db --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --user="$user" \
        --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
        >"$dir/install.log" 2>&1; then
    cat "$dir/install.log" >&2; rm -rf "$dir"; exit 1
  fi
  extra=(--bind-address=127.0.0.1)
  if [ "$tls" = tls ]; then
    make_certificates "$dir/tls"
    extra=(--bind-address=127.0.0.1,127.0.0.2 --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server.pem"
           --ssl-key="$dir/tls/server-key.pem")
  fi
  mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$dir/mysqld.sock" --port="$port" \
    "${extra[@]}" --pid-file="$dir/mysqld.pid" --log-error="$dir/error.log" \
    --user="$user" --character-set-server=latin1 --collation-server=latin1_swedish_ci \
    --local-infile=1 --innodb-flush-log-at-trx-commit="${TOVO_TESTDB_FLUSH:-2}" --skip-name-resolve \
    --max-connections=500 </dev/null >/dev/null 2>&1 &
  pid=$!
  printf 'dir=%s\nsocket=%s\nport=%s\npid=%s\n' "$dir" "$dir/mysqld.sock" "$port" "$pid" >"$info"
  [ "$tls" = tls ] && printf 'ca=%s\n' "$dir/tls/ca.pem" >>"$info"
  for _ in $(seq 1 300); do
    if mariadb-admin --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
      if [ "$tls" = tls ]; then
        # Over TCP only the accounts that the tests make, each with its password.
        mariadb --no-defaults --socket="$dir/mysqld.sock" -uroot -e "DELETE FROM mysql.global_priv WHERE
          NOT (User = 'root' AND Host = 'localhost') AND User NOT LIKE 'mariadb.sys'; FLUSH PRIVILEGES;"
      fi
      echo "test server up on port $port, socket $dir/mysqld.sock${tls:+, with TLS}"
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
