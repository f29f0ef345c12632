#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan+UBSan, coverage) and runs each for a bounded time on
# its seed corpus in fuzz/corpus/<name>. Any crash, hang (-timeout), leak, memory blow-up or
# sanitizer report fails the run; the input that caused it is left in $BUILD/artifacts/<name>/.
#   FUZZ_SECONDS  seconds per target (default 60); 0 only replays the corpus once
#   FUZZ_TARGETS  names to run (default: every fuzz/*.cpp)
#   BUILD_DIR     build directory (default build-fuzz)
#   JOBS          parallel build jobs (default: all cores)
# New inputs found are kept in $BUILD/corpus/<name>, never written into the repository; copy a
# small interesting one into fuzz/corpus/<name>/ by hand when it is worth keeping.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BUILD_DIR:-build-fuzz}
SECONDS_EACH=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-$(nproc)}
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a names <<<"$FUZZ_TARGETS"
else
  names=()
  for f in fuzz/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_FUZZ=ON -DQM_BUILD_SDL=OFF >/dev/null
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
cmake --build "$BUILD" -j"$JOBS" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for n in "${names[@]}"; do
  seeds="$ROOT/fuzz/corpus/$n"
  work="$ROOT/$BUILD/corpus/$n"
  art="$ROOT/$BUILD/artifacts/$n"
  mkdir -p "$seeds" "$work" "$art"
  common=(-timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 "-artifact_prefix=$art/")
  if [ "$SECONDS_EACH" = "0" ]; then
    args=("${common[@]}" -runs=0 "$seeds")
  else
    args=("${common[@]}" "-max_total_time=$SECONDS_EACH" "$work" "$seeds")
  fi
  echo "== fuzz_$n (${SECONDS_EACH}s)"
  log="$ROOT/$BUILD/fuzz_$n.log"
  if "$ROOT/$BUILD/bin/fuzz_$n" "${args[@]}" >"$log" 2>&1; then
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)|Done [0-9]+ runs" "$log" | tr '\n' ' ' || true
    echo
  else
    echo "FAILED: fuzz_$n (log $log, inputs in $art)"
    grep -E "ERROR|SUMMARY|fuzz property broken|runtime error|Test unit written" "$log" | head -20 || true
    failed+=("$n")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "fuzzing passed: ${#names[@]} targets"
