#!/usr/bin/env bash
# Starts or stops a private MariaDB server on 127.0.0.1 with its own data folder.
#
#   scripts/kvdbserver.sh start DIR [PORT]   # prints nothing on success; writes DIR/conn.env
#   scripts/kvdbserver.sh stop DIR
#
# DIR/conn.env holds KV_DB_HOST, KV_DB_PORT, KV_DB_USER and KV_DB_PASSWORD for the account the
# script creates (a random password, made once per data folder). An existing data folder is
# reused, so the data survives between runs.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2; }
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

find_bin() {
    for b in "$@"; do
        if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return 0; fi
        for d in /usr/sbin /usr/bin /usr/local/sbin /usr/local/bin; do
            [ -x "$d/$b" ] && { echo "$d/$b"; return 0; }
        done
    done
    echo "missing program: $*" >&2
    return 1
}

pidfile="$dir/mysqld.pid"
sock="$dir/mysqld.sock"

is_running() {
    [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null
}

port_free() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

case "$cmd" in
start)
    server=$(find_bin mariadbd mysqld)
    installdb=$(find_bin mariadb-install-db mysql_install_db)
    admin=$(find_bin mariadb-admin mysqladmin)
    client=$(find_bin mariadb mysql)
    if is_running; then
        exit 0
    fi
    userarg=()
    if [ "$(id -u)" = 0 ]; then
        # The server refuses to run as root unless told to; the data folder may sit below folders
        # the mysql account cannot enter, so it runs as root here.
        userarg=(--user=root)
    fi
    port=${3:-}
    if [ -z "$port" ] && [ -f "$dir/conn.env" ]; then
        port=$(sed -n 's/^export KV_DB_PORT=//p' "$dir/conn.env")
    fi
    if [ -z "$port" ] || ! port_free "$port"; then
        port=""
        for p in $(seq 33306 33999); do
            if port_free "$p"; then port=$p; break; fi
        done
        [ -n "$port" ] || { echo "no free port for the database server" >&2; exit 1; }
    fi
    data="$dir/data"
    fresh=0
    if [ ! -d "$data/mysql" ]; then
        fresh=1
        mkdir -p "$data"
        "$installdb" --no-defaults --datadir="$data" "${userarg[@]}" \
            --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 \
            || { cat "$dir/install.log" >&2; exit 1; }
    fi
    "$server" --no-defaults --datadir="$data" "${userarg[@]}" --bind-address=127.0.0.1 --port="$port" \
        --socket="$sock" --pid-file="$pidfile" --log-error="$dir/error.log" --skip-name-resolve \
        --skip-log-bin --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
        --max-connections=500 --innodb-buffer-pool-size=256M </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 300); do
        if "$admin" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then break; fi
        sleep 0.1
    done
    "$admin" --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1 \
        || { echo "database server did not start; see $dir/error.log" >&2; tail -20 "$dir/error.log" >&2; exit 1; }
    if [ "$fresh" = 1 ] || [ ! -f "$dir/conn.env" ]; then
        user=kvdev
        password=$(head -c 32 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
        "$client" --no-defaults --socket="$sock" -uroot <<SQL
CREATE USER IF NOT EXISTS '$user'@'127.0.0.1' IDENTIFIED BY '$password';
ALTER USER '$user'@'127.0.0.1' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON *.* TO '$user'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
    else
        user=$(sed -n 's/^export KV_DB_USER=//p' "$dir/conn.env")
        password=$(sed -n 's/^export KV_DB_PASSWORD=//p' "$dir/conn.env")
    fi
    umask 077
    cat >"$dir/conn.env" <<ENV
export KV_DB_HOST=127.0.0.1
export KV_DB_PORT=$port
export KV_DB_USER=$user
export KV_DB_PASSWORD=$password
export KV_DB_SOCKET=$sock
ENV
    ;;
stop)
    if is_running; then
        pid=$(cat "$pidfile")
        kill "$pid"
        for _ in $(seq 1 300); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR [PORT]" >&2
    exit 2
    ;;
esac
