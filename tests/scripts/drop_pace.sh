#!/usr/bin/env bash
# scripts/drop_pace.py on a small trace of known waits: a drop whose floor resolves a second
# occupant at once (the drag gate opens and closes again in the same frame) waits for both; an
# interstitial in a wait is counted and shown apart, and its time on screen (to its close, the
# "ads_show" event) is what "less ad" takes out; a drop that ends the level is not counted.
# $1: build directory (not needed), $2: source directory.
set -u
SRC=${2:-$(cd "$(dirname "$0")/../.." && pwd)}
TRACE=$(mktemp)
trap 'rm -f "$TRACE"' EXIT
cat > "$TRACE" <<'EOF'
{"t":0.0,"type":"level_built","level":3,"mode":"normal"}
{"t":1.0,"type":"gate","gate":"drag","open":true,"reason":"level opened"}
{"t":2.0,"type":"drop","tower":1,"floor":1}
{"t":2.0,"type":"gate","gate":"drag","open":false,"reason":"resolving an occupant"}
{"t":2.0,"type":"resolve","kind":1,"qty":2}
{"t":3.0,"type":"gate","gate":"drag","open":true,"reason":"resolution done"}
{"t":3.0,"type":"gate","gate":"drag","open":false,"reason":"resolving an occupant"}
{"t":3.0,"type":"resolve","kind":1,"qty":3}
{"t":3.5,"type":"gate","gate":"drag","open":true,"reason":"resolution done"}
{"t":4.0,"type":"drop","tower":2,"floor":1}
{"t":4.0,"type":"gate","gate":"drag","open":false,"reason":"resolving an occupant"}
{"t":4.0,"type":"resolve","kind":52,"qty":2}
{"t":4.2,"type":"ad","format":"interstitial"}
{"t":5.7,"type":"analytics","name":"ads_show"}
{"t":6.0,"type":"gate","gate":"drag","open":true,"reason":"resolution done"}
{"t":7.0,"type":"drop","tower":3,"floor":1}
{"t":7.0,"type":"gate","gate":"drag","open":false,"reason":"resolving an occupant"}
{"t":7.0,"type":"resolve","kind":1,"qty":1}
{"t":8.0,"type":"gate","gate":"drag","open":true,"reason":"resolution done"}
{"t":8.0,"type":"gate","gate":"drag","open":false,"reason":"level won"}
{"t":8.7,"type":"level_end","level":3,"mode":"normal","result":"win"}
EOF
python3 "$SRC/scripts/drop_pace.py" --json "$TRACE" | python3 -c '
import json, sys
got = json.load(sys.stdin)
want = {
    "absorb": {"count": 1, "median": 1.5, "worst": 1.5, "with_ad": 0, "worst_without_ad": 1.5, "worst_less_ad": 1.5,
               "two_resolutions": 1, "worst_one_resolution": None},
    "weapon or trap": {"count": 1, "median": 2.0, "worst": 2.0, "with_ad": 1, "worst_without_ad": None, "worst_less_ad": 0.5,
                       "two_resolutions": 0, "worst_one_resolution": None},
    "level opening": {"count": 1, "median": 1.0, "worst": 1.0, "with_ad": 0, "worst_without_ad": 1.0, "worst_less_ad": 1.0,
                      "two_resolutions": 0, "worst_one_resolution": 1.0},
}
bad = [f"{k}: got {got.get(k)}, want {v}" for k, v in want.items() if got.get(k) != v]
print("\n".join(bad))
sys.exit(1 if bad else 0)
'
