#!/usr/bin/env bash
# Runs the checks of .clang-tidy over the library's sources and the
# exporter's (not the tests, benchmarks or examples), with the compile commands of the build directory
# given (default: build), which must have been configured. Exits 1 on any
# finding. QUELLAR_JOBS (default: nproc) files are checked at once.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
build=${1:-build}
jobs=${QUELLAR_JOBS:-$(nproc)}

if [[ ! -f $build/compile_commands.json ]]; then
  echo "tidy.sh: $build/compile_commands.json is missing; configure $build first" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- 'quellar/*.cpp' 'app/*.cpp')
# The compile commands are GCC's: clang is told to pass over GCC's own
# warning options, and finds GCC's libbacktrace header after its own.
gcc_include=$(gcc -print-file-name=include)
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 clang-tidy-16 -p "$build" --quiet \
  --extra-arg=-Wno-unknown-warning-option --extra-arg=-idirafter"$gcc_include"
