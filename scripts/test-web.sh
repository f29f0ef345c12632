#!/usr/bin/env bash
# The browser build's tests, after scripts/build-web.sh: the WebAssembly headless runner plays
# the same game under node as the native one, and the browser tests drive the site in Debian's
# chromium at three phone viewports; then the deployed site's service worker updates, the page's
# sound and the fallback from bad configuration documents, and a level's partial frames against
# a whole redraw of the same picture, and SDL's renderer drawing interleaved draws in one run of
# its queue as in a run per draw. $1: native build directory (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE=${1:-build}
scripts/install-web-deps.sh
tests/web/runner_matches_native.sh "$NATIVE" build-web
node tests/web/run.mjs build-web/site
node tests/web/site.mjs build-web/site
node tests/web/frames.mjs build-web/site "${TMPDIR:-/tmp}/qm-frames"
node tests/web/glqueue.mjs build-web/bin
