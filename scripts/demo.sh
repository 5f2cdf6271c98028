#!/usr/bin/env bash
# Shows the exporter at work: installs what it needs, builds it, starts a
# throwaway MariaDB server, fills a table clientes with a few thousand rows of
# every column type the export takes, runs quellar-export against it in a
# fresh work folder and shows the client.dbf it wrote as python3-dbfread reads
# it. Then two runs with a section export in connect.ini write a delimited
# text file and a workbook beside it, shown as Python's csv module and
# openpyxl read them, and quellar-import reads client.dbf back into a table
# clientes_back, compared row by row with clientes. The server is stopped
# however the demo ends; the work folder is kept.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
build=${QUELLAR_BUILD_DIR:-build}
jobs=${QUELLAR_JOBS:-$(nproc)}
exporter=$repo/$build/app/quellar-export
importer=$repo/$build/app/quellar-import
rows=3000

say() { echo "demo.sh: $*" >&2; }

# 1. Install and build.
bash scripts/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug \
  -DQUELLAR_SANITIZE=ON -DQUELLAR_WERROR=ON -DQUELLAR_TESTS=ON -DQUELLAR_BENCH=OFF
cmake --build "$build" -j"$jobs" --target quellar-export quellar-import

# 2. A work folder and a server of its own, stopped however the demo ends.
work=$(mktemp -d "${TMPDIR:-/tmp}/quellar-demo.XXXXXX")
export QUELLAR_TEST_STATE=$work/server.state
trap 'bash "$repo/scripts/test-server.sh" stop' EXIT
eval "$(bash scripts/test-server.sh start)"

sql() {
  MYSQL_PWD=$QUELLAR_TEST_PSW mariadb --no-defaults --protocol=SOCKET \
    --socket="$QUELLAR_TEST_SOCKET" --user="$QUELLAR_TEST_USER" --batch --skip-column-names "$@"
}

# 3. Sample data: every column type the export writes (text, long text,
#    numbers, dates, logicals), with NULLs spread over every nullable column.
say "creating database quellar_demo with $rows clients"
sql <<SQL
DROP DATABASE IF EXISTS quellar_demo;
CREATE DATABASE quellar_demo;
USE quellar_demo;
CREATE TABLE clientes (
  id INT NOT NULL PRIMARY KEY,
  name VARCHAR(40) NOT NULL,
  city CHAR(20) NULL,
  segment ENUM('retail', 'wholesale', 'online') NULL,
  visits SMALLINT NULL,
  points MEDIUMINT NULL,
  account BIGINT NULL,
  balance DECIMAL(12,2) NULL,
  rate DOUBLE(8,3) NULL,
  ratio DOUBLE NULL,
  weight FLOAT NULL,
  since YEAR NULL,
  birthday DATE NULL,
  active TINYINT(1) NULL,
  vip BIT(1) NULL,
  updated DATETIME NULL,
  stamp TIMESTAMP NULL,
  call_at TIME NULL,
  notes TEXT NULL
);
INSERT INTO clientes
SELECT n,
       CONCAT(ELT(1 + n % 8, 'Ana', 'Bruno', 'Carmen', 'Diego', 'Elena', 'João', 'Zoë', 'Hugo'), ' ',
              ELT(1 + n % 7, 'Silva', 'García', 'Müller', 'Rossi', 'Dubois', 'Costa', 'Novak')),
       IF(n % 11 = 0, NULL, ELT(1 + n % 6, 'Lisboa', 'Porto', 'Madrid', 'Sevilla', 'Valencia', 'Braga')),
       IF(n % 13 = 0, NULL, ELT(1 + n % 3, 'retail', 'wholesale', 'online')),
       IF(n % 9 = 0, NULL, n % 300),
       IF(n % 10 = 0, NULL, n * 37 % 100000),
       IF(n % 17 = 0, NULL, n * 1000003 - 1500000000),
       IF(n % 7 = 0, NULL, ROUND((n * 7919 % 2000000) / 100 - 5000, 2)),
       IF(n % 19 = 0, NULL, ROUND(n % 1000 / 7, 3)),
       IF(n % 43 = 0, NULL, n / 3),
       IF(n % 47 = 0, NULL, 40 + n % 900 / 8),
       IF(n % 23 = 0, NULL, 1990 + n % 35),
       IF(n % 5 = 0, NULL, DATE '1950-01-01' + INTERVAL n * 7 DAY),
       IF(n % 29 = 0, NULL, n % 2),
       IF(n % 31 = 0, NULL, n % 3 = 0),
       IF(n % 37 = 0, NULL, TIMESTAMP '2024-01-01 08:00:00' + INTERVAL n * 3541 SECOND),
       IF(n % 53 = 0, NULL, TIMESTAMP '2025-06-01 00:00:00' - INTERVAL n * 977 SECOND),
       IF(n % 41 = 0, NULL, SEC_TO_TIME(n * 97 % 86400)),
       CASE n % 4
         WHEN 0 THEN NULL
         WHEN 1 THEN ''
         ELSE CONCAT('Client ', n, ': ', REPEAT('call back next week. ', n % 50))
       END
FROM (SELECT CAST(seq AS SIGNED) AS n FROM seq_1_to_$rows) AS numbers;
SQL

# 4. The settings file, readable by its owner only: it holds a password. Its
#    section mysql, followed by a section export when one is given.
settings() {
  (
    umask 077
    cat >"$work/connect.ini" <<INI
[mysql]
host=$QUELLAR_TEST_HOST
user=$QUELLAR_TEST_USER
psw=$QUELLAR_TEST_PSW
port=$QUELLAR_TEST_PORT
dbname=quellar_demo
flags=0
${1:-}
INI
  )
}

# 5. The exporter's run, in the work folder.
export_run() {
  say "running quellar-export in $work${1:+ ($1)}"
  local status=0
  (cd "$work" && "$exporter") || status=$?
  say "quellar-export ended with status $status"
  ((status == 0)) || exit "$status"
}
settings
export_run

# 6. The table as an independent reader sees it.
/usr/bin/python3 - "$work/client.dbf" "$(sql quellar_demo -e 'SELECT COUNT(*) FROM clientes')" <<'PY'
import os, sys
import dbfread

path, server_rows = sys.argv[1], int(sys.argv[2])
table = dbfread.DBF(path, encoding="utf-8", char_decode_errors="replace")
records = list(table)
memo = os.path.splitext(path)[0] + ".dbt"
print(f"\n{os.path.basename(path)}: {len(records)} records ({server_rows} rows on the server), "
      f"{os.path.getsize(path)} bytes; memo file {os.path.getsize(memo)} bytes")
print("fields:", ", ".join(f"{f.name} {f.type}({f.length}{',' + str(f.decimal_count) if f.decimal_count and f.type == 'N' else ''})"
                           for f in table.fields))
for record in records[:3]:
    print("  " + " | ".join(f"{k}={str(v)[:24]!s}" for k, v in record.items()))
notes = [r["NOTES"] for r in records if r["NOTES"]]
print(f"memo texts: {len(notes)}, the longest {max(map(len, notes))} bytes")
print("empty CITY (NULL on the server):", sum(1 for r in records if not r["CITY"].strip()))
if len(records) != server_rows:
    sys.exit("the table does not hold every row")
PY

# 7. A delimited text file and a workbook beside the table, with the sections
#    the README shows, read back by Python's csv module and openpyxl.
section_run() {
  local query=$1 file=$2 key
  shift 2
  local section="[export]"$'\n'"query=$query"$'\n'"file=$file"
  for key in "$@"; do section+=$'\n'"$key"; done
  settings "$section"
  export_run "section export: $file"
}
balances="SELECT id, name, balance FROM clientes WHERE balance > 1000"
section_run "$balances" balances.csv "delimiter=," 'qualifier="' "header=yes"
/usr/bin/python3 - "$work/balances.csv" "$(sql quellar_demo -e "SELECT COUNT(*) FROM ($balances) AS b")" <<'PY'
import csv, os, sys

path, server_rows = sys.argv[1], int(sys.argv[2])
with open(path, newline="", encoding="utf-8") as f:
    header, *rows = [[cell.strip() for cell in row] for row in csv.reader(f, delimiter=",", quotechar='"')]
print(f"\n{os.path.basename(path)}: {len(rows)} lines under the header ({server_rows} rows on the server), "
      f"{os.path.getsize(path)} bytes")
print("header:", " | ".join(header))
for row in rows[:3]:
    print("  " + " | ".join(row))
if len(rows) != server_rows:
    sys.exit("the text file does not hold every row")
PY

segments="SELECT segment, COUNT(*) AS clients, SUM(balance) AS balance FROM clientes GROUP BY segment"
section_run "$segments" segments.xlsx "totals=yes"
/usr/bin/python3 - "$work/segments.xlsx" "$(sql quellar_demo -e "SELECT COUNT(*), SUM(balance) FROM clientes")" <<'PY'
import os, sys
from decimal import Decimal
import openpyxl

path = sys.argv[1]
clients, balance = sys.argv[2].split("\t")
sheet = openpyxl.load_workbook(path).active
header, *rows, totals = list(sheet.iter_rows(values_only=True))
print(f"\n{os.path.basename(path)}: sheet {sheet.title!r}, {len(rows)} rows under the header, "
      f"{os.path.getsize(path)} bytes")
def shown(v):  # texts come padded to their column's length; NULL is blank
    return str(v).strip() if v is not None and str(v).strip() else "-"
print("header:", " | ".join(shown(v) for v in header))
for row in rows:
    print("  " + " | ".join(shown(v) for v in row))
print("totals:", " | ".join(shown(v) for v in totals))
counted = sum(r[1] for r in rows)
summed = sum(Decimal(str(r[2])) for r in rows if r[2] is not None)
print(f"the rows add up to {counted} clients and a balance of {summed} (server: {clients} and {balance})")
if counted != int(clients) or summed != Decimal(balance):
    sys.exit("the workbook does not add up to the table")
PY
# 8. The table back into the server: quellar-import reads client.dbf and its
#    memo file into a new table clientes_back, and the rows are compared
#    with clientes column by column as the table file holds them: a NULL
#    text as blanks (back as ''), a NULL number as 0 and a NULL logical as F.
settings "[import]"$'\n'"file=client.dbf"$'\n'"table=clientes_back"
say "running quellar-import in $work"
status=0
(cd "$work" && "$importer") || status=$?
say "quellar-import ended with status $status"
((status == 0)) || exit "$status"
sql quellar_demo <<'SQL'
SELECT CONCAT(COUNT(*), ' rows came back, ',
              SUM(b.name = c.name AND IFNULL(b.city, '') = IFNULL(c.city, '') AND b.visits = IFNULL(c.visits, 0)
                  AND b.balance = IFNULL(c.balance, 0) AND b.birthday <=> c.birthday
                  AND b.active = IFNULL(c.active, 0) AND IFNULL(b.notes, '') = IFNULL(c.notes, '')),
              ' of them equal to their row in clientes in name, city, visits, balance, birthday, active and notes')
FROM clientes_back AS b JOIN clientes AS c ON c.id = b.id;
SQL
say "the table, its memo file, the text file and the workbook are in $work (remove it with: rm -r $work)"
