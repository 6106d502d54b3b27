#!/usr/bin/env bash
# The run command: installs what is missing, builds, starts the private database server (its data
# kept in a per-user folder, so it survives between runs), points settings.ini at it and starts
# davenko.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$top/build}
data=${KV_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/davenko/db}

bash "$top/scripts/install-deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The programs only: the tests are the test command's (scripts/run-tests.sh) business.
cmake --build "$build" -j "$(nproc)" --target kvprograms

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "davenko is a desktop program and needs a display, but neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    echo "Run this from a desktop session, or under a virtual one: xvfb-run -a bash $0" >&2
    exit 1
fi

mkdir -p "$data"
chmod 700 "$(dirname "$data")" 2>/dev/null || true
bash "$top/scripts/kvdbserver.sh" start "$data"
# shellcheck disable=SC1091
source "$data/conn.env"
printf '%s\n' "$KV_DB_PASSWORD" | "$build/bin/kvwritesettings" "$KV_DB_HOST" "$KV_DB_PORT" "$KV_DB_USER"

echo "Database server on $KV_DB_HOST:$KV_DB_PORT (data in $data); stop it with:"
echo "  bash $top/scripts/kvdbserver.sh stop $data"
echo "First login: admin with the default password of new users."
exec "$build/bin/davenko"
