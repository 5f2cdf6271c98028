#!/usr/bin/env bash
# Installs the built library into a temporary prefix, checks the installed
# headers (none includes <mysql.h> or a detail header of another folder, each
# compiles on its own), builds the examples against the prefix with
# find_package(Quellar) and with pkg-config, and runs them against the test
# server in a database of their own, reading their files back with dbfread
# and openpyxl.
#
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$1
source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quellar-package.XXXXXX")
database=quellar_package_$$
sql() {
  MYSQL_PWD=$QUELLAR_TEST_PSW mariadb --no-defaults --protocol=TCP --host="$QUELLAR_TEST_HOST" \
    --port="$QUELLAR_TEST_PORT" --user="$QUELLAR_TEST_USER" "$@"
}
trap 'sql -e "DROP DATABASE IF EXISTS $database" || true; rm -rf -- "$work"' EXIT
fail() { echo "install_test.sh: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
include=$prefix/include
headers=$include/quellar

# 1. The installed headers.
[[ ! -e $headers/client/detail ]] || fail "the client's detail headers are installed"
if grep -rlE '#include [<"](mariadb/)?mysql\.h[>"]' "$headers"; then fail "installed headers include <mysql.h>"; fi
while IFS= read -r header; do
  folder=${header#"$headers"/}
  folder=${folder%%/*}
  while IFS= read -r included; do
    [[ $included == quellar/"$folder"/* ]] || fail "${header#"$headers"/} includes $included, a detail header of another folder"
  done < <(sed -nE 's/^#include "([a-z_/]+\/detail\/[a-z_]+\.h)".*/\1/p' "$header")
  if grep -E '^#include "' "$header" | grep -vE '^#include "quellar/'; then
    fail "${header#"$headers"/} includes a header without the library's name"
  fi
done < <(find "$headers" -name '*.h')
(cd "$include" && find quellar -name '*.h') |
  xargs -P "$(nproc)" -I{} c++ -std=c++20 -fsyntax-only -I"$include" -include "{}" -x c++ /dev/null ||
  fail "an installed header does not compile on its own"

# 2. The examples against the package, both ways.
cmake -S "$source/examples" -B "$work/examples" -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; fail "find_package(Quellar) failed"; }
cmake --build "$work/examples" -j"$(nproc)" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "the examples do not build against the package"; }
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046 # the flags are words
c++ -o "$work/walk_query_pc" "$source/examples/walk_query.cpp" $(pkg-config --cflags --libs quellar) ||
  fail "walk_query does not build with pkg-config"
printf '#include <quellar/query/query.h>\n' | c++ -std=c++20 -fsyntax-only $(pkg-config --cflags quellar) -x c++ - ||
  fail "<quellar/query/query.h> is not found with pkg-config"
# A program's own folder of the same name as one of the library's (core/)
# does not stand for it: the package adds only its include/ folder.
mkdir -p "$work/own/core"
echo '#error "the program'"'"'s own core/date.h was taken for the library'"'"'s"' >"$work/own/core/date.h"
printf '#include <quellar/query/query.h>\n' |
  c++ -std=c++20 -fsyntax-only -I"$work/own" $(pkg-config --cflags quellar) -x c++ - ||
  fail "a program's own core/date.h shadows the library's"
# 3. Each library target alone, its library whole, with find_package and
# with its own pkg-config package, and the programs run.
libraries=(core client table workbook platform automation import)
mkdir "$work/links"
{
  echo 'cmake_minimum_required(VERSION 3.25)'
  echo 'project(QuellarLinks LANGUAGES CXX)'
  echo 'find_package(Quellar 1.0 REQUIRED)'
  for name in "${libraries[@]}"; do
    echo "add_executable(${name}_only $source/tests/package/links/${name}_only.cpp)"
    echo "target_link_libraries(${name}_only PRIVATE \"\$<LINK_LIBRARY:WHOLE_ARCHIVE,quellar::${name}>\")"
  done
} >"$work/links/CMakeLists.txt"
cmake -S "$work/links" -B "$work/links/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/links.log" 2>&1 &&
  cmake --build "$work/links/build" -j"$(nproc)" >>"$work/links.log" 2>&1 ||
  { cat "$work/links.log"; fail "a library target does not link alone with find_package"; }
for name in "${libraries[@]}"; do
  # shellcheck disable=SC2046 # the flags are words
  c++ -o "$work/links/${name}_only_pc" "$source/tests/package/links/${name}_only.cpp" \
    -Wl,--whole-archive -lquellar_$name -Wl,--no-whole-archive $(pkg-config --cflags --libs "quellar-$name") ||
    fail "quellar-$name does not link alone with pkg-config"
  for program in "$work/links/build/${name}_only" "$work/links/${name}_only_pc"; do
    out=$program.dbf
    [[ $name != automation && $name != workbook ]] || out=$program.xlsx
    "$program" "$out" >/dev/null || fail "$program failed"
  done
done
[[ $(pkg-config --modversion quellar) == "$(sed -nE 's/^project\(Quellar VERSION ([0-9.]+).*/\1/p' "$source/CMakeLists.txt")" ]] ||
  fail "quellar.pc carries another version than the project"

# 4. The examples at work.
sql -e "CREATE DATABASE $database"
sql "$database" <"$source/examples/fruit.sql"
args=("$QUELLAR_TEST_HOST" "$QUELLAR_TEST_PORT" "$QUELLAR_TEST_USER" "$database")
export QUELLAR_PSW=$QUELLAR_TEST_PSW
expected_walk="row 1: id=1 name='apple' price=1.20 picked=2026-09-14 ripe=yes
row 2: id=2 name='pear' price=0.95 picked=2026-09-20 ripe=no
row 3: id=3 name='quince' price=0 picked=    -  -   ripe=no"
for program in "$work/examples/walk_query" "$work/walk_query_pc"; do
  walked=$("$program" "${args[@]}")
  [[ $walked == "$expected_walk" ]] || fail "$program printed:"$'\n'"$walked"
done

edited=$("$work/examples/edit_row" "${args[@]}")
[[ $edited == "price of pear: 0.95 -> 1.20 (committed)" ]] || fail "edit_row printed: $edited"
[[ $(sql -N -B "$database" -e "SELECT price, ripe FROM fruit WHERE id = 2") == $'1.20\t1' ]] ||
  fail "the edit is not on the server"

(cd "$work" && "$work/examples/export_query" "${args[@]}" >"$work/export.out") || fail "export_query failed"
for file in fruit.dbf fruit.txt fruit.xlsx; do
  grep -qF "$file: done" "$work/export.out" || fail "no end of the $file export in: $(cat "$work/export.out")"
done
/usr/bin/python3 - "$work" <<'PY' || fail "the exported files do not read back"
import sys, dbfread, openpyxl
work = sys.argv[1]
names = [r["NAME"] for r in dbfread.DBF(f"{work}/fruit.dbf")]
assert names == ["apple", "pear", "quince"], names
text = open(f"{work}/fruit.txt", encoding="ascii").read()
assert "quince" in text, text
sheet = openpyxl.load_workbook(f"{work}/fruit.xlsx").active
cells = [str(c.value).strip() for row in sheet.iter_rows() for c in row]
assert "pear" in cells, cells
PY
echo "install_test.sh: package installed, examples built both ways and run"
