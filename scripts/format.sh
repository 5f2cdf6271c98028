#!/usr/bin/env bash
# Lays out every C++ file of the tree by .clang-format. With --check it
# changes nothing: it shows where the layout differs and exits 1 when it
# does anywhere.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# New files count before they are added.
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [[ ${1:-} == --check ]]; then
  if ! clang-format-16 --dry-run --Werror "${files[@]}"; then
    echo "format.sh: the files above are not laid out by .clang-format; run scripts/format.sh" >&2
    exit 1
  fi
else
  clang-format-16 -i "${files[@]}"
fi
