#!/bin/bash
# Runs a command beside a throw-away PostgreSQL cluster (Debian's pg_virtualenv), so the
# development server's tests meet a real PostgreSQL. The cluster lives in a temporary folder,
# also when run as root, and is dropped when the command ends; its exit status is passed
# through.
#
#   scripts/with-postgres.sh COMMAND [ARG...]
#
# The command sees pg_virtualenv's PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE, and
# KESTRIN_TEST_POSTGRES_URL, postgresql://USER@HOST:PORT without password or database: the
# tests create a database of their own for every server data folder, and the servers take the
# password from PGPASSWORD, so it appears on no command line.
set -u

if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi
if ! command -v pg_virtualenv >/dev/null 2>&1; then
    echo "$0: pg_virtualenv is not installed (package postgresql-common)" >&2
    exit 127
fi

# pg_createcluster picks the first free port before initdb and binds it only once the cluster
# starts, so clusters created at the same moment (ctest -j, other builds on the machine) can
# pick the same one. Each attempt takes a random free port of its own; when the cluster still
# fails to start, the command never ran, and the next attempt tries another port.
started=$(mktemp -t kestrin-postgres.XXXXXX) || exit 1
trap 'rm -f "$started"' EXIT

port_is_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    port_is_free "$port" || continue
    rm -f "$started"
    # -t: the cluster and its configuration in a temporary folder even as root, never in
    # /etc/postgresql, where a cluster of the same name would stop a second run.
    PGPORT=$port pg_virtualenv -t sh -c '
        : >"$0"
        export KESTRIN_TEST_POSTGRES_URL="postgresql://$PGUSER@$PGHOST:$PGPORT"
        exec "$@"' "$started" "$@" </dev/null
    status=$?
    [ -e "$started" ] && exit "$status"
    echo "$0: the PostgreSQL cluster did not start (attempt $attempt, port $port)" >&2
done
exit 1
