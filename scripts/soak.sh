#!/usr/bin/env bash
# Soak: the headless game autoplays many levels in each ad mode. Fails when
#   - the runner fails (non-zero exit) or finishes fewer levels than asked,
#   - resident memory after the warm-up grows beyond SOAK_RSS_SLACK_KB,
#   - the scene objects alive at the end of a level grow beyond SOAK_OBJECT_SLACK (a leak in the
#     pool or the scene),
#   - the store file on disk is not a whole, readable profile after any level.
# Usage: scripts/soak.sh [BUILD_DIR]   (default build)
#   SOAK_LEVELS        levels per mode (default 2000)
#   SOAK_MODES         ad modes (default "none watch skip")
#   SOAK_WARMUP        levels before memory and objects are compared (default 100)
#   SOAK_RSS_SLACK_KB  allowed growth of resident memory after the warm-up (default 8192)
#   SOAK_OBJECT_SLACK  allowed growth of live scene objects after the warm-up (default 64)
#   SOAK_DOCUMENTS     a --documents folder to play instead of the default levels
#   SOAK_OUT           folder for the logs and every level line (levels-<mode>.jsonl; default a
#                      temporary one, removed on success)
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
BIN="$BUILD/bin/quillmarch"
[ -x "$BIN" ] || { echo "soak: missing $BIN"; exit 2; }
LEVELS=${SOAK_LEVELS:-2000}
MODES=${SOAK_MODES:-none watch skip}
WARMUP=${SOAK_WARMUP:-100}
OUT=${SOAK_OUT:-$(mktemp -d /tmp/qm-soak.XXXXXX)}
mkdir -p "$OUT"
# Reads the runner's level lines on stdin and checks them; exit 1 on any fault.
CHECK=$(cat <<'PY'
"""Reads the headless runner's level lines on stdin and checks a soak run (see soak.sh)."""
import json
import sys


def profile_problem(path):
    """None when the store file holds a readable profile, else what is wrong."""
    try:
        with open(path, "rb") as f:
            store = json.loads(f.read().decode("utf-8"))
    except (OSError, ValueError) as e:
        return f"store file unreadable: {e}"
    if not isinstance(store, dict):
        return "store file is not a JSON object"
    if any(k.startswith("PlayerData.unreadable") for k in store):
        return "the game found its own profile unreadable"
    text = store.get("PlayerData")
    if not isinstance(text, str):
        return "store has no profile"
    try:
        p = json.loads(text)
    except ValueError as e:
        return f"profile is not JSON: {e}"
    if not isinstance(p, dict):
        return "profile is not an object"
    for key in ("level", "gold", "punchLevel"):
        if not isinstance(p.get(key), int) or isinstance(p.get(key), bool):
            return f"profile {key} is not an integer"
    if p["gold"] < 0 or p["level"] < 0:
        return f"profile has negative gold or level: {p['gold']}, {p['level']}"
    return None


def main():
    store, want, warmup, rss_slack, obj_slack = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    levels, summary, faults = [], None, []
    for raw in sys.stdin:
        try:
            line = json.loads(raw)
        except ValueError:
            faults.append(f"not a JSON line: {raw[:80]!r}")
            continue
        if "summary" in line:
            summary = line["summary"]
            continue
        levels.append(line)
        problem = profile_problem(store)
        if problem and len(faults) < 20:
            faults.append(f"after level line {len(levels)}: {problem}")
    problem = profile_problem(store)
    if problem:
        faults.append(f"at the end: {problem}")
    if summary is None:
        faults.append("no summary line")
    if len(levels) < want:
        faults.append(f"only {len(levels)} of {want} levels finished")
    results = {}
    for l in levels:
        results[l.get("result")] = results.get(l.get("result"), 0) + 1
    print(f"levels {len(levels)}, results {results}")
    if summary:
        print("summary " + json.dumps({k: summary.get(k) for k in ("gold", "level", "mismatches", "speedup", "peakRssKb", "simulatedSeconds", "wallSeconds")}))
    if len(levels) > warmup + 1:
        # Compare the first half after the warm-up with the second half: a leak of even one object
        # or a few bytes per level shows as growth, while the size of the levels themselves (the
        # list loops) is the same in both halves.
        rest = levels[warmup:]
        mid = len(rest) // 2
        a, b = rest[:mid], rest[mid:]
        for key, slack, unit in (("rssKb", rss_slack, "KiB"), ("objects", obj_slack, "objects")):
            if not all(key in l for l in levels):
                faults.append(f"level lines carry no {key}")
                continue
            first, second = max(l[key] for l in a), max(l[key] for l in b)
            print(f"{key}: level {warmup + 1} {rest[0][key]}, max of levels {warmup + 1}-{warmup + mid} {first}, "
                  f"max of levels {warmup + mid + 1}-{len(levels)} {second}, last {levels[-1][key]}")
            if second - first > slack:
                faults.append(f"{key} grew by {second - first} {unit} after the warm-up (allowed {slack})")
    for f in faults:
        print("FAULT: " + f)
    sys.exit(1 if faults else 0)


main()
PY
)
fail=0
for mode in $MODES; do
  data="$OUT/data-$mode"
  rm -rf "$data"; mkdir -p "$data"
  docs=()
  [ -n "${SOAK_DOCUMENTS:-}" ] && docs=(--documents "$SOAK_DOCUMENTS")
  start=$(date +%s%N)
  # The checker reads the runner's lines as they come, so the store file it reads after each
  # level is the one the game has at that moment, not the one left at the end.
  "$BIN" --headless --autoplay --seed 11 --ads "$mode" --levels "$LEVELS" --data-dir "$data" "${docs[@]}" \
      2>"$OUT/stderr-$mode.log" \
    | tee "$OUT/levels-$mode.jsonl" | python3 -c "$CHECK" "$data/prefs.json" "$LEVELS" "$WARMUP" \
        "${SOAK_RSS_SLACK_KB:-8192}" "${SOAK_OBJECT_SLACK:-64}" >"$OUT/report-$mode.txt"
  codes=("${PIPESTATUS[0]}" "${PIPESTATUS[2]}")
  end=$(date +%s%N)
  printf '== ads %s: %s ms wall\n' "$mode" "$(( (end - start) / 1000000 ))"
  cat "$OUT/report-$mode.txt"
  if [ "${codes[0]}" -ne 0 ]; then
    echo "FAILED: the runner exited ${codes[0]} (ads $mode)"; tail -5 "$OUT/stderr-$mode.log"; fail=1
  fi
  [ "${codes[1]}" -ne 0 ] && fail=1
done
if [ $fail -ne 0 ]; then echo "soak failed; logs in $OUT"; exit 1; fi
[ -z "${SOAK_OUT:-}" ] && rm -rf "$OUT"
echo "soak passed"
