#!/usr/bin/env bash
# Lays out every C++ file of the tree by .clang-format. With --check it
# changes nothing: it lists the files whose layout differs, shows how, and
# exits 1 when there is any.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

format=clang-format-16
mapfile -t files < <(git ls-files '*.cpp' '*.h')

if [[ ${1:-} != --check ]]; then
  "$format" -i "${files[@]}"
  exit 0
fi

status=0
for file in "${files[@]}"; do
  if ! "$format" "$file" | cmp -s - "$file"; then
    echo "format.sh: $file is not laid out by .clang-format (run scripts/format.sh):" >&2
    "$format" "$file" | diff -u "$file" - | head -20 >&2 || true
    status=1
  fi
done
exit "$status"
