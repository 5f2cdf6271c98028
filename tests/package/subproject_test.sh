#!/usr/bin/env bash
# Builds the library as another project's subdirectory, the way a consumer
# gets it: a Release build with warnings as errors (so a warning the library
# gives under -Wall -Wextra fails it), beside a target of the consumer's own
# named `docs`, and with the programs left out unless asked for.
#
#   subproject_test.sh SOURCE_DIR
set -euo pipefail

source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quellar-subproject.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
fail() { echo "subproject_test.sh: $*" >&2; exit 1; }

mkdir "$work/consumer"
cat >"$work/consumer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Consumer LANGUAGES C CXX)
add_custom_target(docs COMMAND \${CMAKE_COMMAND} -E echo consumer-docs-target)
add_subdirectory("$source" quellar)
add_executable(walk_query "$source/examples/walk_query.cpp")
target_link_libraries(walk_query PRIVATE quellar::quellar)
CMAKE

cmake -S "$work/consumer" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Werror \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; fail "the consumer does not configure"; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 ||
  { grep -E 'warning|error' "$work/build.log" | head -40; fail "the consumer does not build without warnings"; }
[[ -x $work/build/walk_query ]] || fail "walk_query was not built"
[[ ! -e $work/build/quellar/app/quellar-export ]] || fail "quellar-export was built without being asked for"
[[ $(cmake --build "$work/build" --target docs 2>&1) == *consumer-docs-target* ]] ||
  fail "the consumer's docs target is not its own"
echo "subproject_test.sh: built as a subproject without warnings, its programs left out"
