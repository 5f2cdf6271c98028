#!/usr/bin/env bash
# Installs the Debian packages and locales that building, testing and
# benchmarking need. Safe to run again: when everything is already there it
# touches neither apt nor the locale files.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake g++ pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # client library, embedded server, and the throwaway test server
  libmariadb-dev libmariadbd-dev mariadb-server mariadb-client
  # the test server's TLS certificates
  openssl
  # spreadsheet writing: the workbook's deflate
  zlib1g-dev
  # independent readers of the files the exporter writes
  python3-dbfread gdal-bin dbview python3-openpyxl libreoffice-calc
  # LibreOffice's dBase driver, through which Calc opens tables
  libreoffice-base-drivers
  # the benchmarks' plots of time and peak memory against rows
  gnuplot-nox
  # the import benchmark's other way into the server
  dbf2mysql
  # the format and tidy checks, and the API reference (the docs target)
  clang-format-16 clang-tidy-16 doxygen
  locales
)

# Locales whose decimal and thousands separators the tests read.
locales=(de_DE.UTF-8 en_US.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 it_IT.UTF-8 pt_BR.UTF-8)

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "install-deps.sh: needs root (or sudo) to run: $*" >&2
    exit 1
  fi
}

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "install-deps.sh: installing ${missing[*]}" >&2
  as_root apt-get update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# `locale -a` lists de_DE.UTF-8 as de_DE.utf8.
installed_locales=$(locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | sed 's/utf-8$/utf8/')
wanted=()
for name in "${locales[@]}"; do
  normalised=$(tr '[:upper:]' '[:lower:]' <<<"${name%.UTF-8}.utf8")
  grep -qxF "$normalised" <<<"$installed_locales" || wanted+=("$name")
done

if ((${#wanted[@]})); then
  echo "install-deps.sh: generating locales ${wanted[*]}" >&2
  for name in "${wanted[@]}"; do
    line="$name UTF-8"
    if grep -qE "^[#[:space:]]*${name//./\\.} UTF-8\$" /etc/locale.gen 2>/dev/null; then
      as_root sed -i -E "s/^[#[:space:]]*${name//./\\.} UTF-8\$/$line/" /etc/locale.gen
    else
      echo "$line" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  as_root locale-gen
fi
