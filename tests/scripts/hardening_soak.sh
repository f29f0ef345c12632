#!/usr/bin/env bash
# A short soak in every ad mode on a small level list that loops (the full run: scripts/soak.sh
# with its defaults, results in docs/reliability.md). $1: build directory, $2: source directory.
set -u
BUILD=$1
SRC=$2
docs=$(mktemp -d /tmp/qm-soak-docs.XXXXXX)
trap 'rm -rf "$docs"' EXIT
# Four short levels of the default list, so the list loops several times in each half.
python3 - "$SRC/assets/config/Level.json" "$docs/Level.json" <<'PY'
import json, sys
levels = json.load(open(sys.argv[1]))
json.dump(levels[:4], open(sys.argv[2], "w"))
PY
SOAK_LEVELS=${SOAK_LEVELS:-80} SOAK_WARMUP=${SOAK_WARMUP:-20} SOAK_DOCUMENTS="$docs" \
  bash "$SRC/scripts/soak.sh" "$BUILD"
