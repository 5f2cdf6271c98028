#!/usr/bin/env bash
# For the whole suite (no ctest arguments) checks the namespace rule, the
# layout and the tidy checks first; builds the test configuration (sanitizers on, warnings as
# errors), starts a throwaway MariaDB server and runs the gtest suites
# through ctest. Arguments go to ctest:
#   scripts/test.sh -L core        # one label
#   scripts/test.sh -R Value       # tests whose names match
# QUELLAR_BUILD_DIR (default: build) and QUELLAR_JOBS (default: nproc) adjust
# where it builds and how many jobs it runs at once. Exit status is ctest's.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
build=${QUELLAR_BUILD_DIR:-build}
jobs=${QUELLAR_JOBS:-$(nproc)}

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DQUELLAR_SANITIZE=ON -DQUELLAR_WERROR=ON -DQUELLAR_TESTS=ON -DQUELLAR_BENCH=OFF
# Before the build, for the whole suite (no ctest arguments): the layout of
# .clang-format and the checks of .clang-tidy, so that a change that breaks
# either fails here.
if (($# == 0)); then
  bash scripts/check-namespaces.sh
  bash scripts/format.sh --check
  QUELLAR_JOBS=$jobs bash scripts/tidy.sh "$build"
fi
cmake --build "$build" -j"$jobs"

# One server per build directory, so that separate builds can test at once.
export QUELLAR_TEST_STATE=${QUELLAR_TEST_STATE:-$repo/$build/test-server.state}
trap 'bash scripts/test-server.sh stop' EXIT
eval "$(bash scripts/test-server.sh start)"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@" || status=$?
exit "$status"
