#!/usr/bin/env bash
# Shows the exporter at work: installs what it needs, builds, starts a
# throwaway MariaDB server and runs the exporter against it.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
build=${QUELLAR_BUILD_DIR:-build}
jobs=${QUELLAR_JOBS:-$(nproc)}
exporter=$build/app/quellar-export

# 1. Install and build.
bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DQUELLAR_SANITIZE=ON -DQUELLAR_TESTS=ON -DQUELLAR_BENCH=OFF
cmake --build "$build" -j"$jobs"
if [[ ! -x $exporter ]]; then
  echo "demo.sh: the exporter is not built yet ($exporter does not exist)" >&2
  exit 1
fi

# 2. Start a server of its own, stopped however the demo ends.
export QUELLAR_TEST_STATE=${QUELLAR_TEST_STATE:-$repo/$build/demo-server.state}
trap 'bash scripts/test-server.sh stop' EXIT
eval "$(bash scripts/test-server.sh start)"

# 3. The demonstration itself: sample data, the exporter's runs, the files it wrote.
echo "demo.sh: server ready at $QUELLAR_TEST_HOST:$QUELLAR_TEST_PORT; no demonstration steps yet"
