#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the desktop build's suite,
# then the browser build (WebAssembly) and its tests in chromium. QM_NO_WEB=1 leaves the
# browser build out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=${QM_WERROR:-OFF} >/dev/null
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}"
ctest --test-dir "$BUILD" --output-on-failure -j"${JOBS:-$(nproc)}"
if [ "${QM_NO_WEB:-0}" != 1 ]; then
  BUILD_DIR=$BUILD scripts/build-web.sh
  scripts/test-web.sh "$BUILD"
fi
