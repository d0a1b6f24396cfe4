#!/usr/bin/env bash
# A private PostgreSQL 15 server for the database tests, on 127.0.0.1 with its socket in its own
# folder (no fsync: the data is thrown away).
#   pg-test-server.sh start DIR [PORT]   starts it and prints the connection string the tests read
#                                        from KV_TEST_PG
#   pg-test-server.sh stop DIR           stops it and removes DIR
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
cmd=${1:?usage: pg-test-server.sh start|stop DIR [PORT]}
dir=${2:?usage: pg-test-server.sh start|stop DIR [PORT]}

# initdb refuses to run as root: the server runs as the postgres user then.
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case $cmd in
start)
  port=${3:-$((20000 + RANDOM % 20000))}
  mkdir -p "$dir"
  [ "$(id -u)" = 0 ] && chown postgres "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -A trust -U postgres --no-sync >"$dir/initdb.log" 2>&1
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off" start >/dev/null
  echo "Provider=PostgreSQL;Data Source=127.0.0.1;Port=$port;Initial Catalog=postgres;User ID=postgres"
  ;;
stop)
  [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*) echo "pg-test-server.sh: unknown command $cmd" >&2; exit 2 ;;
esac
