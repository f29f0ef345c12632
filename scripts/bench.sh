#!/usr/bin/env bash
# Runs every bench_* executable of a build and prints one table: benchmark, median, unit.
# Each benchmark is repeated BENCH_REPETITIONS times (default 5) and the median reported.
# Usage: scripts/bench.sh [BUILD_DIR]   (default build; it must be a RelWithDebInfo or Release build)
#   BENCH_FILTER       a --benchmark_filter regular expression (default all)
#   BENCH_REPETITIONS  repetitions per benchmark (default 5)
#   BENCH_MIN_TIME     seconds per repetition (default 0.2)
#   BENCH_JSON         also keep the raw results of each executable in this folder
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
REPS=${BENCH_REPETITIONS:-5}
shopt -s nullglob
benches=("$BUILD"/bin/bench_*)
[ ${#benches[@]} -gt 0 ] || { echo "bench: no bench_* executables in $BUILD/bin (configure with Google Benchmark and build)"; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
for b in "${benches[@]}"; do
  name=$(basename "$b")
  if ! "$b" --benchmark_repetitions="$REPS" --benchmark_report_aggregates_only=true \
       --benchmark_min_time="${BENCH_MIN_TIME:-0.2}" --benchmark_filter="${BENCH_FILTER:-.}" \
       --benchmark_format=json >"$tmp/$name.json" 2>"$tmp/$name.err"; then
    echo "bench: $name failed"; tail -3 "$tmp/$name.err"; failed=1
  fi
  if [ -n "${BENCH_JSON:-}" ]; then mkdir -p "$BENCH_JSON"; cp "$tmp/$name.json" "$BENCH_JSON/"; fi
done
python3 - "$tmp" <<'PY'
import json, os, sys
rows = []
for f in sorted(os.listdir(sys.argv[1])):
    if not f.endswith(".json"):
        continue
    try:
        doc = json.load(open(os.path.join(sys.argv[1], f)))
    except ValueError:
        continue
    for b in doc.get("benchmarks", []):
        if b.get("error_occurred"):
            rows.append((f[:-5], b.get("run_name", b["name"]), "ERROR", b.get("error_message", ""), ""))
            continue
        if b.get("aggregate_name", "median") != "median":
            continue
        label = b.get("label", "")
        extra = ", ".join(f"{k}={v:g}" for k, v in b.items()
                          if k not in ("name", "run_name", "family_index", "per_family_instance_index", "run_type",
                                       "repetitions", "threads", "aggregate_name", "aggregate_unit", "iterations",
                                       "real_time", "cpu_time", "time_unit", "label", "repetition_index")
                          and isinstance(v, (int, float)))
        rows.append((f[:-5], b.get("run_name", b["name"]), f"{b['real_time']:.3f}", b["time_unit"],
                     "; ".join(x for x in (label, extra) if x)))
ctx = doc.get("context", {}) if rows else {}
print(f"| executable | benchmark | median | unit | notes |")
print(f"|---|---|---:|---|---|")
for r in rows:
    print("| " + " | ".join(r) + " |")
PY
exit $failed
