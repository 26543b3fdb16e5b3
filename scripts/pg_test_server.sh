#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL server of its own:
#   scripts/pg_test_server.sh <command> [arguments...]
# The server lives in a temporary folder (under TMPDIR, else /tmp), listens on a Unix socket there and on a free TCP
# port of 127.0.0.1, and is stopped and deleted on every exit (success, failure, Ctrl+C). The command finds it through
# WY_TEST_PG, a libpq connection string to the superuser's maintenance database over the socket, and WY_TEST_PG_TCP,
# the host and port that reach it over TCP instead (appended to a connection string, they take the socket's place);
# the script returns the command's exit status. The role wy_password logs in with the password wy-test-password only,
# and so does every login that is a member of the role wy_scram, as an account set's operators are once a test makes
# the set's group a member of it.
# A benchmark may keep the disk's writeback out of its timings with TMPDIR=/dev/shm.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi

# The newest server installed; pg_config may name a client-only version.
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "pg_test_server: no PostgreSQL server under /usr/lib/postgresql (scripts/setup.sh installs it)" >&2
  exit 1
fi

# initdb refuses root: as root the server runs as nobody, which owns the folder.
as_server=()
if [ "$(id -u)" -eq 0 ]; then
  as_server=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/wy_pg.XXXXXXXX")
data="$folder/data"
setup_log="$folder/initdb.log"
log="$folder/server.log" # written by the server's user
started=""

cleanup() {
  if [ -n "$started" ]; then
    (cd "$folder" && "${as_server[@]}" "$bindir/pg_ctl" stop -D "$data" -m immediate -s >/dev/null 2>&1) || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail_with_log() {
  echo "pg_test_server: $1" >&2
  [ -f "$2" ] && cat "$2" >&2
  exit 1
}

[ ${#as_server[@]} -eq 0 ] || chown nobody "$folder"
# The server's user may not enter the caller's folder.
cd "$folder"

superuser=wy_test
"${as_server[@]}" "$bindir/initdb" -D "$data" -U "$superuser" --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
  --no-sync --no-instructions >"$setup_log" 2>&1 || fail_with_log "initdb failed" "$setup_log"

# A test server: nothing survives a crash, so nothing is synced to disk.
cat >>"$data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$folder'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
EOF

# One role logs in with a password, as an office's server asks (the first rule that matches wins).
password_role=wy_password
password_group=wy_scram
sed -i -e "1i local all $password_role scram-sha-256" -e "1i host all $password_role 127.0.0.1/32 scram-sha-256" \
  -e "1i local all +$password_group scram-sha-256" -e "1i host all +$password_group 127.0.0.1/32 scram-sha-256" \
  "$data/pg_hba.conf"

# Another server (another test run beside this one) may hold the port drawn: another is drawn then.
started=yes
for attempt in $(seq 1 20); do
  port=$((20000 + RANDOM % 40000))
  "${as_server[@]}" "$bindir/pg_ctl" start -D "$data" -l "$log" -o "-p $port" -w -s >/dev/null 2>&1 && break
  grep -q "could not create any TCP/IP sockets" "$log" 2>/dev/null && [ "$attempt" -lt 20 ] ||
    fail_with_log "the server did not start" "$log"
done
"$bindir/psql" -q -X "host=$folder port=$port user=$superuser dbname=postgres" \
  -c "CREATE ROLE $password_role LOGIN PASSWORD 'wy-test-password'" -c "CREATE ROLE $password_group NOLOGIN" \
  >"$setup_log" 2>&1 ||
  fail_with_log "the password role could not be made" "$setup_log"

export WY_TEST_PG="host=$folder port=$port user=$superuser dbname=postgres"
export WY_TEST_PG_TCP="host=127.0.0.1 port=$port"
cd - >/dev/null
status=0
"$@" || status=$?
exit "$status"
