#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test under them. Any sanitizer report fails the test that caused it (UBSan does not recover).
#   BUILD_DIR  build directory (default build-sanitize)
#   JOBS       parallel jobs (default: all cores)
#   CTEST_ARGS extra ctest arguments, for example "-R test_game_data"
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD_DIR:-build-sanitize}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_SANITIZE=ON \
  -DQM_WERROR=${QM_WERROR:-OFF} >/dev/null
cmake --build "$BUILD" -j"$JOBS"
# Leak checking is on: an object the game loses track of is a fault. halt_on_error makes the first
# report end the test so that it cannot scroll past unseen.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# shellcheck disable=SC2086
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 900 -E '^script_(sdl_window|hardening_soak)$' ${CTEST_ARGS:-}
# Freed memory waits in AddressSanitizer's quarantine before it is reused, so while the quarantine
# fills the soak's resident memory rises without any leak, by more the less the game allocates
# (with the default 256 MB it was still filling 60 levels after the warm-up). A small quarantine
# fills within the warm-up, and the soak then holds the uninstrumented run's memory bound.
if [ -z "${CTEST_ARGS:-}" ] || [[ "${CTEST_ARGS:-}" == *soak* ]]; then
  ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=32" \
    ctest --test-dir "$BUILD" --output-on-failure --timeout 900 -R '^script_hardening_soak$'
fi
# The window test loads the X server's GL driver, which leaks from a module it unloads again, so
# no suppression can name it: that one test runs with every check but the leak check.
if [ -z "${CTEST_ARGS:-}" ]; then
  ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
    ctest --test-dir "$BUILD" --output-on-failure --timeout 900 -R '^script_sdl_window$'
fi
