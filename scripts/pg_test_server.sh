# Sourced by ./test: a throwaway PostgreSQL server for the tests of the
# store on a server. knjiga_pg_start makes a cluster with initdb in a
# temporary directory (trust logins, a private socket directory, no TCP),
# starts it with pg_ctl and exports KNJIGA_TEST_DB, the connection string
# the tests make their own databases with; knjiga_pg_stop stops it and
# removes the directory (./test calls it from a trap, so a failing test
# leaves nothing behind). fsync is off (a throwaway server) unless
# KNJIGA_PG_FSYNC=on (for the benchmarks; KNJIGA_PG_OPTIONS adds server
# options such as "-c shared_buffers=1GB"). initdb refuses root: run as
# root, the server runs as the system user knjiga-pg, made here when it is
# missing.
knjiga_pg_start() {
    local bin
    bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
    if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
        echo "PostgreSQL server programs not found under /usr/lib/postgresql" >&2
        return 1
    fi
    KNJIGA_PG_DIR="$(mktemp -d /tmp/knjiga-pg.XXXXXX)"
    KNJIGA_PG_AS=()
    if [ "$(id -u)" -eq 0 ]; then
        id -u knjiga-pg >/dev/null 2>&1 ||
            useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin knjiga-pg
        chown knjiga-pg "$KNJIGA_PG_DIR"
        KNJIGA_PG_AS=(runuser -u knjiga-pg --)
    fi
    chmod 700 "$KNJIGA_PG_DIR"
    mkdir "$KNJIGA_PG_DIR/sock"
    [ "$(id -u)" -eq 0 ] && chown knjiga-pg "$KNJIGA_PG_DIR/sock"
    local port=$((20000 + RANDOM % 20000))
    "${KNJIGA_PG_AS[@]}" "$bin/initdb" -D "$KNJIGA_PG_DIR/data" -U knjiga -A trust \
        -E SQL_ASCII --locale=C --no-sync >"$KNJIGA_PG_DIR/initdb.log" 2>&1 ||
        { cat "$KNJIGA_PG_DIR/initdb.log" >&2; return 1; }
    "${KNJIGA_PG_AS[@]}" "$bin/pg_ctl" -D "$KNJIGA_PG_DIR/data" -l "$KNJIGA_PG_DIR/server.log" -w \
        -o "-k $KNJIGA_PG_DIR/sock -p $port -c listen_addresses= -c fsync=${KNJIGA_PG_FSYNC:-off} -c max_connections=200 ${KNJIGA_PG_OPTIONS:-}" \
        start >/dev/null ||
        { cat "$KNJIGA_PG_DIR/server.log" >&2; return 1; }
    KNJIGA_PG_BIN="$bin"
    export KNJIGA_TEST_DB="host=$KNJIGA_PG_DIR/sock port=$port user=knjiga dbname=postgres"
    export KNJIGA_PG_BIN KNJIGA_PG_DIR
}

knjiga_pg_stop() {
    [ -n "${KNJIGA_PG_DIR:-}" ] && [ -d "$KNJIGA_PG_DIR" ] || return 0
    if [ -f "$KNJIGA_PG_DIR/data/postmaster.pid" ]; then
        "${KNJIGA_PG_AS[@]}" "$KNJIGA_PG_BIN/pg_ctl" -D "$KNJIGA_PG_DIR/data" -m immediate -w stop \
            >/dev/null 2>&1 || true
    fi
    rm -rf "$KNJIGA_PG_DIR"
    KNJIGA_PG_DIR=""
}
