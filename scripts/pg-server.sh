#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests, kept whole inside one folder.
#
#   scripts/pg-server.sh start DIR   prints the conninfo of its superuser, one line
#   scripts/pg-server.sh stop DIR    stops it; nothing to stop is not an error
#
# The server listens on a Unix socket in DIR only (no TCP port) and trusts
# every local connection: whoever can enter DIR is its superuser, so DIR is
# made readable by the server's user alone. PostgreSQL refuses to run as root;
# as root the server runs as the system user corvane-pgtest (made once, else
# nobody), which then owns DIR. Everything else goes to stderr.
set -euo pipefail

readonly superuser=corvane_test
readonly service_user=corvane-pgtest
readonly wait_seconds=60
# Where the server's own output goes while it runs.
readonly log_name=server.log

fail() {
  echo "pg-server.sh: $*" >&2
  exit 1
}

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

# The folder of initdb, pg_ctl and postgres. pg_config may belong to a client
# package of another version than the server, so its answer counts only when
# the server programs are really there.
find_bindir() {
  local dir
  if command -v pg_config >/dev/null 2>&1; then
    dir="$(pg_config --bindir 2>/dev/null || true)"
    if [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
      echo "$dir"
      return
    fi
  fi
  dir="$(find /usr/lib/postgresql -mindepth 2 -maxdepth 2 -name bin -type d 2>/dev/null \
         | sort -V | tail -n 1)"
  if [ -n "$dir" ] && [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
    echo "$dir"
    return
  fi
  fail "no PostgreSQL server programs found (pg_config --bindir, /usr/lib/postgresql/*/bin); install the package postgresql"
}

# The folder ends up in a conninfo (host=...) and in unix_socket_directories,
# neither of which can carry blanks, quotes, backslashes or commas (the list
# separator of unix_socket_directories).
check_dir_name() {
  local dir="$1"
  if [[ "$dir" =~ [[:space:][:cntrl:]\'\"\\,] ]]; then
    fail "the folder '$dir' has a blank, quote, backslash, comma or control character, which a connection string cannot carry; choose another"
  fi
  # A Unix socket path has at most 107 bytes; the socket is DIR/.s.PGSQL.5432.
  if [ $(( ${#dir} + 14 )) -gt 107 ]; then
    fail "the folder '$dir' is too long for a Unix socket path; choose a shorter one"
  fi
}

# As root: the user that runs the server; as anyone else: empty (run directly).
server_user() {
  if [ "$(id -u)" -ne 0 ]; then
    return
  fi
  if ! id -u "$service_user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            --user-group "$service_user" >/dev/null 2>&1 || true
  fi
  if id -u "$service_user" >/dev/null 2>&1; then
    echo "$service_user"
  else
    echo "pg-server.sh: could not make the system user $service_user; the server runs as nobody" >&2
    echo nobody
  fi
}

# Runs a command as USER (empty: as oneself), from DIR so that no server
# program complains about a home folder it cannot enter.
as_user() {
  local user="$1" dir="$2"
  shift 2
  if [ -n "$user" ]; then
    (cd "$dir" && runuser -u "$user" -- "$@")
  else
    (cd "$dir" && "$@")
  fi
}

show_log_tail() {
  local log="$1"
  if [ -f "$log" ]; then
    echo "pg-server.sh: the last lines of $log:" >&2
    tail -n 25 "$log" >&2
  fi
}

start() {
  local dir="$1" bindir user data log
  check_dir_name "$dir"
  bindir="$(find_bindir)"
  data="$dir/data"
  log="$dir/$log_name"

  if [ -e "$dir" ] && [ ! -d "$dir" ]; then
    fail "'$dir' is not a folder"
  fi
  mkdir -p -m 700 "$dir"
  if [ ! -f "$data/PG_VERSION" ] && [ -n "$(ls -A "$dir")" ]; then
    fail "'$dir' is not empty and holds no server made by this script; give an empty or new folder"
  fi

  user="$(server_user)"
  # A server this script made before and stopped may be started again.
  if [ -f "$data/PG_VERSION" ] && as_user "$user" / "$bindir/pg_ctl" status --pgdata="$data" >/dev/null 2>&1; then
    fail "a server is already running in '$dir' (stop it first)"
  fi
  chmod 700 "$dir"
  if [ -n "$user" ]; then
    chown -R "$user:" "$dir"
    if ! runuser -u "$user" -- test -w "$dir"; then
      fail "the user $user cannot reach '$dir' (a folder above it is closed to others); choose a folder under /tmp"
    fi
  fi

  if [ ! -f "$data/PG_VERSION" ]; then
    if ! as_user "$user" "$dir" "$bindir/initdb" --pgdata="$data" --username="$superuser" \
           --encoding=UTF8 --no-locale --auth-local=trust --auth-host=reject --no-sync \
           >"$dir/initdb.log" 2>&1; then
      echo "pg-server.sh: initdb failed:" >&2
      tail -n 25 "$dir/initdb.log" >&2
      exit 1
    fi
    # Only the socket in DIR; only local connections, trusted. Durability is
    # not wanted from a server that is thrown away after the run.
    printf 'local all all trust\n' >"$data/pg_hba.conf"
    cat >>"$data/postgresql.conf" <<EOF

# Throwaway test server
listen_addresses = ''
port = 5432
unix_socket_directories = '$dir'
unix_socket_permissions = 0700
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    if [ -n "$user" ]; then
      chown "$user:" "$data/pg_hba.conf" "$data/postgresql.conf"
    fi
  fi

  # pg_ctl's own chatter goes to stderr so that stdout carries only the conninfo;
  # the server's output goes to the log, so no pipe of the caller stays open.
  if ! as_user "$user" "$dir" "$bindir/pg_ctl" start --pgdata="$data" --log="$log" \
         --wait --timeout="$wait_seconds" --silent >&2; then
    echo "pg-server.sh: the server in '$dir' could not be started (or not within $wait_seconds seconds)" >&2
    show_log_tail "$log"
    as_user "$user" "$dir" "$bindir/pg_ctl" stop --pgdata="$data" --mode=immediate --silent \
      >/dev/null 2>&1 || true
    exit 1
  fi

  # Started is not yet accepting: ask until it answers, within the same bound.
  local waited=0
  until "$bindir/pg_isready" --quiet --host="$dir" --username="$superuser" --dbname=postgres; do
    if [ "$waited" -ge $(( wait_seconds * 10 )) ]; then
      echo "pg-server.sh: the server in '$dir' does not accept connections" >&2
      show_log_tail "$log"
      as_user "$user" "$dir" "$bindir/pg_ctl" stop --pgdata="$data" --mode=immediate --silent \
        >/dev/null 2>&1 || true
      exit 1
    fi
    sleep 0.1
    waited=$(( waited + 1 ))
  done

  echo "host=$dir user=$superuser dbname=postgres"
}

stop() {
  local dir="$1" bindir data user
  data="$dir/data"
  # Nothing made here, or already stopped: nothing to do.
  if [ ! -f "$data/PG_VERSION" ] || [ ! -f "$data/postmaster.pid" ]; then
    return 0
  fi
  bindir="$(find_bindir)"
  user=""
  if [ "$(id -u)" -eq 0 ]; then
    user="$(stat -c %U "$data")"
    if [ "$user" = root ]; then
      fail "'$data' belongs to root; no server of this script runs there"
    fi
  fi
  if as_user "$user" "$dir" "$bindir/pg_ctl" stop --pgdata="$data" --mode=fast \
       --wait --timeout="$wait_seconds" --silent >&2; then
    return 0
  fi
  # pg_ctl also fails when the pid file is stale (the server died): then there
  # is nothing left to stop.
  if ! as_user "$user" "$dir" "$bindir/pg_ctl" status --pgdata="$data" >/dev/null 2>&1; then
    return 0
  fi
  echo "pg-server.sh: the server in '$dir' did not stop in fast mode; stopping it at once" >&2
  as_user "$user" "$dir" "$bindir/pg_ctl" stop --pgdata="$data" --mode=immediate \
    --wait --timeout="$wait_seconds" --silent >&2 \
    || fail "the server in '$dir' could not be stopped"
}

[ $# -eq 2 ] || usage
command="$1"
# Absolute (libpq takes a host that starts with / as a socket folder) and
# without a trailing slash or dot parts; symbolic links are kept as given.
dir="$(realpath --canonicalize-missing --no-symlinks -- "$2")"
[ "$dir" != / ] || fail "the root folder cannot hold a server"
case "$command" in
  start) start "$dir" ;;
  stop) stop "$dir" ;;
  *) usage ;;
esac
