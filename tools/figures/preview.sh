#!/usr/bin/env bash
# Renders the figures through the runtime into SVG sheets (one per figure, plus showcase.svg)
# and turns the showcase into tools/figures/preview.png. Needs a built test_engine and
# ImageMagick's convert.   usage: tools/figures/preview.sh [build dir] [sheet dir]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
OUT=${2:-$(mktemp -d)}
mkdir -p "$OUT"
QM_FIGURE_SHEETS="$OUT" "$BUILD/bin/test_engine" --gtest_filter='FigurePoses.*' >/dev/null
convert "$OUT/showcase.svg" -resize 60% -colors 96 PNG8:tools/figures/preview.png
echo "sheets in $OUT; preview in tools/figures/preview.png"
