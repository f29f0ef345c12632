#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
#   scripts/play.sh [game options]   the desktop window
#   scripts/play.sh --web [--port N]  builds the browser version and serves it on 127.0.0.1
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if [ "${1:-}" = --web ]; then
  port=8080
  [ "${2:-}" = --port ] && port=${3:?a port number}
  scripts/build-web.sh
  exec python3 scripts/serve-web.py build-web/site --port "$port" --seconds "${SERVE_SECONDS:-3600}"
fi
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}" --target quillmarch
exec "$BUILD/bin/quillmarch" "$@"
