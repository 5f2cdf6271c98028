#!/usr/bin/env bash
# A throwaway MariaDB server for the tests and benchmarks.
#
#   eval "$(scripts/test-server.sh start)"   # prints export lines of its address
#   scripts/test-server.sh stop
#
# The server lives in a fresh temporary directory (data, socket, log) and
# listens on a free loopback port. It takes TLS connections with a
# certificate of its own, made at start with a throwaway CA (files in
# $QUELLAR_TEST_TLS_DIR: ca.pem signs server.pem and client.pem, other-ca.pem
# signs nothing of these). Its pid and directory are kept in the state
# file $QUELLAR_TEST_STATE, so that several servers can run side by side when
# each has its own state file. The root password is $QUELLAR_TEST_PSW, or a
# default one.
set -euo pipefail

state=${QUELLAR_TEST_STATE:-${TMPDIR:-/tmp}/quellar-test-server-$(id -u).state}
password=${QUELLAR_TEST_PSW:-quellar-test}
me=$(id -un)

say() { echo "test-server.sh: $*" >&2; }

# Value of KEY in the state file.
state_value() {
  local key=$1 line
  while IFS= read -r line; do
    [[ $line == "$key="* ]] && { printf '%s' "${line#*=}"; return 0; }
  done <"$state"
  return 1
}

# True while PID is a live mariadbd whose data lives in DIR. The directory
# check keeps a recycled pid, or somebody else's server, from being taken
# for ours.
is_our_server() {
  local pid=$1 dir=$2 stat cmdline
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [[ ${stat%% *} != Z ]] || return 1
  cmdline=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || return 1
  [[ $cmdline == *mariadbd* && $cmdline == *"--datadir=$dir/data"* ]]
}

wait_until_gone() {
  local pid=$1 dir=$2 tenths=$3
  while ((tenths-- > 0)); do
    is_our_server "$pid" "$dir" || return 0
    sleep 0.1
  done
  ! is_our_server "$pid" "$dir"
}

# A key and a certificate NAME.pem in DIR, signed by SIGNER (a CA's base
# name in DIR), or self-signed as a CA when SIGNER is empty.
certificate() {
  local dir=$1 name=$2 subject=$3 signer=$4
  if [[ -z $signer ]]; then
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3 \
      -subj "$subject" -keyout "$dir/$name.key" -out "$dir/$name.pem" 2>/dev/null
  else
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
      -subj "$subject" -keyout "$dir/$name.key" -out "$dir/$name.csr" 2>/dev/null
    openssl x509 -req -in "$dir/$name.csr" -CA "$dir/$signer.pem" -CAkey "$dir/$signer.key" \
      -CAcreateserial -days 3 -out "$dir/$name.pem" \
      -extfile <(printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n') 2>/dev/null
  fi
}

free_port() {
  python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])'
}

# Quotes TEXT as the body of a single-quoted SQL string literal.
sql_text() {
  local text=${1//\\/\\\\}
  printf '%s' "${text//\'/\'\'}"
}

# Starts mariadbd on PORT and waits until it answers; prints its pid.
# Fails when the server ends before answering (a port taken meanwhile, say).
launch() {
  local dir=$1 port=$2 pid tenths=600
  mariadbd --no-defaults --user="$me" \
    --datadir="$dir/data" --tmpdir="$dir/tmp" \
    --socket="$dir/mariadbd.sock" --pid-file="$dir/mariadbd.pid" \
    --log-error="$dir/error.log" \
    --port="$port" --bind-address=127.0.0.1 --skip-name-resolve \
    --ssl-ca="$dir/tls/ca.pem" --ssl-cert="$dir/tls/server.pem" --ssl-key="$dir/tls/server.key" \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --innodb-buffer-pool-size=128M --innodb-log-file-size=16M \
    --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 \
    </dev/null >>"$dir/error.log" 2>&1 &
  pid=$!
  while ((tenths-- > 0)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null || true
      return 1
    fi
    if mariadb-admin --no-defaults --socket="$dir/mariadbd.sock" -u root \
      --connect-timeout=1 ping >/dev/null 2>&1; then
      echo "$pid"
      return 0
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  return 1
}

start() {
  if [[ -f $state ]]; then
    local old_pid old_dir
    old_pid=$(state_value pid || true)
    old_dir=$(state_value dir || true)
    if [[ -n $old_pid && -n $old_dir ]] && is_our_server "$old_pid" "$old_dir"; then
      say "a server is already running for $state (pid $old_pid); stop it first or set QUELLAR_TEST_STATE"
      exit 1
    fi
    [[ -n $old_dir && -d $old_dir ]] && rm -rf -- "$old_dir"
    rm -f -- "$state"
  fi

  # dir and pid are global: the EXIT trap below reads them.
  local began=$SECONDS port attempt
  pid=''
  dir=$(mktemp -d "${TMPDIR:-/tmp}/quellar-test-server.XXXXXX")
  # Until the server is recorded, a failure must not leave it or its files behind.
  trap 'if [[ -n $pid ]]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi; rm -rf -- "$dir"' EXIT
  mkdir "$dir/tmp"

  # A temporary directory of its own: installs running side by side would
  # otherwise share one and fail.
  mkdir -p "$dir/tmp"
  if ! mariadb-install-db --no-defaults --user="$me" --datadir="$dir/data" --tmpdir="$dir/tmp" \
    --auth-root-authentication-method=normal --skip-test-db \
    >"$dir/install.log" 2>&1; then
    cat "$dir/install.log" >&2
    say "mariadb-install-db failed"
    exit 1
  fi

  mkdir "$dir/tls"
  certificate "$dir/tls" ca "/CN=Quellar test CA" ""
  certificate "$dir/tls" other-ca "/CN=Quellar other CA" ""
  certificate "$dir/tls" server "/CN=localhost" ca
  certificate "$dir/tls" client "/CN=quellar-test-client" ca

  for attempt in 1 2 3 4 5; do
    port=$(free_port)
    pid=$(launch "$dir" "$port") && break
    pid=''
    # Only a port taken between choosing it and binding it is worth a retry.
    grep -q 'Address already in use' "$dir/error.log" || break
    say "port $port was taken meanwhile (attempt $attempt)"
    : >"$dir/error.log"
  done
  if [[ -z $pid ]]; then
    tail -n 30 "$dir/error.log" >&2
    say "could not start mariadbd"
    exit 1
  fi

  # root is left with exactly two accounts, both needing the password: the
  # socket one and the loopback one. The install also makes password-less
  # root accounts for ::1 and the host name, which go.
  local quoted host
  quoted=$(sql_text "$password")
  while IFS= read -r host; do
    mariadb --no-defaults --socket="$dir/mariadbd.sock" -u root \
      -e "DROP USER 'root'@'$(sql_text "$host")'"
  done < <(mariadb --no-defaults --socket="$dir/mariadbd.sock" -u root -N -B \
    -e "SELECT Host FROM mysql.user WHERE User = 'root' AND Host NOT IN ('localhost', '127.0.0.1')")
  mariadb --no-defaults --socket="$dir/mariadbd.sock" -u root <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$quoted';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$quoted';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

  mkdir -p -- "$(dirname -- "$state")"
  (
    umask 077
    printf 'pid=%s\ndir=%s\nport=%s\npassword=%s\n' "$pid" "$dir" "$port" "$password" >"$state"
  )
  trap - EXIT

  printf 'export QUELLAR_TEST_HOST=%q\n' 127.0.0.1
  printf 'export QUELLAR_TEST_PORT=%q\n' "$port"
  printf 'export QUELLAR_TEST_USER=%q\n' root
  printf 'export QUELLAR_TEST_PSW=%q\n' "$password"
  printf 'export QUELLAR_TEST_SOCKET=%q\n' "$dir/mariadbd.sock"
  printf 'export QUELLAR_TEST_DIR=%q\n' "$dir"
  printf 'export QUELLAR_TEST_TLS_DIR=%q\n' "$dir/tls"
  say "mariadbd (pid $pid) on 127.0.0.1:$port, ready after $((SECONDS - began)) s; data in $dir"
}

stop() {
  if [[ ! -f $state ]]; then
    say "no server recorded in $state"
    return 0
  fi
  local pid dir stored_password
  pid=$(state_value pid || true)
  dir=$(state_value dir || true)
  stored_password=$(state_value password || true)

  if [[ -n $pid && -n $dir ]] && is_our_server "$pid" "$dir"; then
    MYSQL_PWD=$stored_password mariadb-admin --no-defaults \
      --socket="$dir/mariadbd.sock" -u root --connect-timeout=5 shutdown \
      >/dev/null 2>&1 || true
    if ! wait_until_gone "$pid" "$dir" 300; then
      say "mariadbd (pid $pid) did not shut down; terminating it"
      kill -TERM "$pid" 2>/dev/null || true
      if ! wait_until_gone "$pid" "$dir" 100; then
        kill -KILL "$pid" 2>/dev/null || true
        wait_until_gone "$pid" "$dir" 100 || { say "mariadbd (pid $pid) is still running"; exit 1; }
      fi
    fi
  fi
  # Only a directory this script made is removed.
  if [[ -n $dir && -d $dir && $(basename -- "$dir") == quellar-test-server.* ]]; then
    rm -rf -- "$dir"
  fi
  rm -f -- "$state"
  say "stopped"
}

case ${1:-} in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: $0 start|stop" >&2
    exit 2
    ;;
esac
