#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a private database server, runs every
# test and stops the server again.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KV_BUILD_DIR:-$top/build-tests}
jobs=$(nproc)

bash "$top/scripts/install-deps.sh"

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"

dbdir=$(mktemp -d /tmp/kvdb-test-XXXXXX)
chmod 755 "$dbdir"
cleanup() { bash "$top/scripts/kvdbserver.sh" stop "$dbdir" || true; rm -rf "$dbdir"; }
trap cleanup EXIT
bash "$top/scripts/kvdbserver.sh" start "$dbdir"
# shellcheck disable=SC1091
source "$dbdir/conn.env"

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 900
