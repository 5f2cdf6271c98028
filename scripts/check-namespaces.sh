#!/usr/bin/env bash
# Keeps the namespace rule: the public names of core, client, server, query,
# export and import are the library's own (namespace quellar); the table
# layer, the workbook files, the platform services, the programs and the
# benchmarks keep their folder (quellar::table, quellar::workbook,
# quellar::platform, quellar::app, quellar::bench),
# as their names are generic. The internals of each folder live in that
# folder's own detail namespace (quellar::server::detail,
# quellar::table::detail, ...), never in one that two folders share, and no
# namespace is inline. Every source opens its folder's namespace, but for headers that only
# include others and the programs' main. Prints each
# file that breaks the rule and exits 1 if any does.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The namespaces a folder's sources may open (anonymous ones aside), as an
# extended regular expression; the first alternative is the folder's own.
allowed_for() {
  case $1 in
    core | client | server | query) echo "quellar|quellar::$1::detail|$1::detail" ;;
    export) echo "quellar|quellar::exporting::detail|exporting::detail" ;;
    import) echo "quellar|quellar::importing::detail|importing::detail" ;;
    table) echo "quellar::table|quellar::table::detail|detail" ;;
    workbook) echo "quellar::workbook|quellar::workbook::detail|detail" ;;
    platform/automation) echo "quellar::platform::automation|quellar::platform::automation::detail|detail" ;;
    platform) echo "quellar::platform|quellar::platform::[a-z]+|detail" ;;
    app) echo "quellar::app" ;;
    bench) echo "quellar::bench|quellar" ;;
  esac
}

status=0
while IFS= read -r file; do
  path=${file#quellar/}
  folder=${path%%/*}
  [[ $path == platform/automation/* ]] && folder=platform/automation
  allowed=$(allowed_for "$folder")
  [[ -n $allowed ]] || continue
  if grep -qE '^\s*inline namespace' "$file"; then
    echo "$file: an inline namespace" >&2
    status=1
  fi
  opened=0
  while IFS= read -r name; do
    [[ -z $name ]] && continue
    if [[ $name =~ ^($allowed)$ ]]; then
      opened=1
    else
      echo "$file: namespace $name is not one of its folder's ($allowed)" >&2
      status=1
    fi
  done < <(sed -nE 's/^\s*namespace ([A-Za-z_:]*) ?\{.*/\1/p' "$file")
  # A header that only gathers others' includes, and a program's main, open
  # none.
  if ((opened == 0)) && grep -qvE '^\s*(//.*|#.*)?$' "$file" && ! grep -qE '^int main\(' "$file"; then
    echo "$file: opens none of its folder's namespaces" >&2
    status=1
  fi
done < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' |
  grep -E '^(quellar/(core|client|server|query|export|import|table|workbook|platform)|app|bench)/')
exit "$status"
