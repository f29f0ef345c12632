#!/usr/bin/env bash
# Builds the browser version into build-web/: the libraries from Debian source packages (once,
# kept in build-web/deps), the icons drawn by the native icon tool, then the game with the "web"
# CMake preset into build-web/site/ (copy that folder to any static host). With --runner only the
# headless runner for node is built (it needs none of the SDL libraries).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-web-deps.sh
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
JOBS=${JOBS:-$(nproc)}
if [ "${1:-}" = --runner ]; then
  scripts/build-web-deps.sh --headless
  cmake --preset web -DQM_WEB_SDL=OFF >/dev/null
  cmake --build build-web -j"$JOBS" --target quillmarch
  exit 0
fi
JOBS=$JOBS scripts/build-web-deps.sh
NATIVE=${BUILD_DIR:-build}
[ -f "$NATIVE/build.ninja" ] || cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$NATIVE" -j"$JOBS" --target quillmarch-icons
"$NATIVE/bin/quillmarch-icons" build-web/icons
cmake --preset web -DQM_WEB_SDL=ON -DQM_ICONS="$PWD/build-web/icons" >/dev/null
cmake --build build-web -j"$JOBS" --target quillmarch quillmarch-web-site quillmarch-web-glcheck
