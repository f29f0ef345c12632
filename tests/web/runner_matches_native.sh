#!/usr/bin/env bash
# The headless runner built for WebAssembly, run under node, plays the same game as the native
# one: for each seed and level list the JSON lines agree in everything but the machine's own
# figures (memory, wall time). A difference means a draw, a float or a library that is not the
# same on both sides.
# $1: native build directory, $2: web build directory.
set -u
NATIVE=$1/bin/quillmarch
WEB=$2/bin/quillmarch.js
for t in "$NATIVE" "$WEB"; do [ -f "$t" ] || { echo "missing $t"; exit 1; }; done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail=0
# The whole main list from a new profile, a challenge, and a run that skips every video
# (other branches of the ad pacing and of the rewards).
cases=(
  "main|--seed 7 --levels 40 --ads watch"
  "challenge|--seed 11 --levels 6 --challenge 0 --ads watch"
  "skip-ads|--seed 123456789 --levels 12 --ads skip"
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  args=${c#*|}
  # shellcheck disable=SC2086
  "$NATIVE" --headless --autoplay $args --data-dir "$WORK/$name-native" > "$WORK/$name-native.jsonl" 2> "$WORK/$name-native.err" \
    || { echo "$name: native run failed"; tail -3 "$WORK/$name-native.err"; fail=1; continue; }
  # shellcheck disable=SC2086
  node --no-experimental-fetch "$WEB" --headless --autoplay $args --data-dir "$WORK/$name-web" > "$WORK/$name-web.jsonl" 2> "$WORK/$name-web.err" \
    || { echo "$name: WebAssembly run failed"; tail -3 "$WORK/$name-web.err"; fail=1; continue; }
  python3 - "$name" "$WORK/$name-native.jsonl" "$WORK/$name-web.jsonl" <<'PY' || fail=1
import json, sys
name, a, b = sys.argv[1:]
machine = {"rssKb", "peakRssKb", "wallSeconds", "speedup"}
def lines(path):
    out = []
    for raw in open(path):
        raw = raw.strip()
        if not raw.startswith("{"):
            continue
        doc = json.loads(raw)
        target = doc.get("summary", doc)
        for k in machine:
            target.pop(k, None)
        out.append(doc)
    return out
native, web = lines(a), lines(b)
levels = sum(1 for d in native if "result" in d)
if levels < 2:
    print(f"{name}: the native run finished {levels} levels; nothing to compare"); sys.exit(1)
if native != web:
    for i, (x, y) in enumerate(zip(native, web)):
        if x != y:
            print(f"{name}: line {i + 1} differs\n  native: {json.dumps(x)}\n  wasm:   {json.dumps(y)}"); break
    else:
        print(f"{name}: native gave {len(native)} lines, wasm {len(web)}")
    sys.exit(1)
s = native[-1].get("summary", {})
print(f"{name}: {levels} levels, {s.get('frames')} frames, {s.get('wins')} wins, gold {s.get('gold')}: the same")
PY
done
exit $fail
