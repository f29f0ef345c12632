#!/usr/bin/env bash
# Builds quillmarch-shots and writes the pictures of docs/screenshots/ from the running game,
# one window per picture under a virtual display. Names: all of them, or the states given
# (quillmarch-shots --list shows them). Fails when a picture could not be made.
#   scripts/screenshots.sh               every picture into docs/screenshots/
#   OUT=/tmp/pics scripts/screenshots.sh win lose
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build}
OUT=${OUT:-docs/screenshots}
if [ "${SKIP_BUILD:-0}" != 1 ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD" -j"${JOBS:-$(nproc)}" --target quillmarch-shots
fi
SHOTS="$BUILD/bin/quillmarch-shots"
if ! command -v xvfb-run >/dev/null; then echo "xvfb-run is missing (scripts/install-deps.sh installs it)" >&2; exit 1; fi
mkdir -p "$OUT"
if [ $# -gt 0 ]; then
  names=("$@")
else
  mapfile -t names < <("$SHOTS" --list | awk '$1 != "menu" {print $1}')
fi
# The menu picture of the README is made by the game's own --screenshot; only asked-for states here.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Each picture runs in a window of its own on fixed 1/60 s frames, so several can run at once
# and the pictures stay the same whatever the machine's load.
shoot() {
  local name=$1 height=960 log
  case "$name" in enemies) height=900 ;; heroes) height=840 ;; esac
  log=$(mktemp)
  if xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$SHOTS" --shot "$name" --out "$OUT/$name.png" --height "$height" >"$log" 2>&1 \
     && [ -s "$OUT/$name.png" ]; then
    echo "$OUT/$name.png ($(stat -c %s "$OUT/$name.png") bytes)"
    rm -f "$log"
  else
    { echo "FAILED: $name"; grep -E "shots|error|Error" "$log" | tail -5; } >&2
    rm -f "$log"
    return 1
  fi
}
failed=0
running=0
for name in "${names[@]}"; do
  shoot "$name" &
  running=$((running + 1))
  if [ "$running" -ge "${JOBS:-4}" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
