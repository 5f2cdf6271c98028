#!/usr/bin/env bash
# Builds the benchmarks optimised and without sanitizers into build-bench/,
# starts a throwaway MariaDB server and runs them against it.
#   scripts/bench.sh                 # every benchmark
#   scripts/bench.sh NAME [ARGS...]  # build-bench/bench/quellar-bench-NAME, with ARGS
# The benchmarks generate their own data. Those that compare several ways of
# one job side by side (export, excel, backup) also write their table as
# Markdown and a plot of time and peak memory against rows into build-bench/
# (NAME-bench.md, NAME-bench.png).
# QUELLAR_JOBS (default: nproc) sets the build's parallel jobs.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
build="build-bench"
jobs=${QUELLAR_JOBS:-$(nproc)}
name=${1:-}
if (($#)); then shift; fi

bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DQUELLAR_SANITIZE=OFF -DQUELLAR_TESTS=OFF -DQUELLAR_BENCH=ON
if [[ -n $name ]]; then
  cmake --build "$build" -j"$jobs" --target "quellar-bench-$name"
  benchmarks=("$build/bench/quellar-bench-$name")
else
  cmake --build "$build" -j"$jobs"
  benchmarks=()
  for file in "$build"/bench/quellar-bench-*; do
    [[ -f $file && -x $file ]] && benchmarks+=("$file")
  done
fi
if ((${#benchmarks[@]} == 0)); then
  echo "bench.sh: no benchmark was built in $build/bench" >&2
  exit 1
fi

export QUELLAR_BENCH_REPORTS=$repo/$build
export QUELLAR_TEST_STATE=${QUELLAR_TEST_STATE:-$repo/$build/test-server.state}
trap 'bash scripts/test-server.sh stop' EXIT
eval "$(bash scripts/test-server.sh start)"

status=0
for benchmark in "${benchmarks[@]}"; do
  echo "== ${benchmark##*/}"
  "$benchmark" "$@" || status=$?
done
exit "$status"
