#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_WERROR=${QM_WERROR:-OFF} >/dev/null
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}"
ctest --test-dir "$BUILD" --output-on-failure -j"${JOBS:-$(nproc)}"
