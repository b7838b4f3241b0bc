#!/usr/bin/env bash
# The UDP relay between a client and an echo server on loopback: 500 datagrams
# through 50 +- 10 ms of delay and 20 % loss each way lose about 36 % of the
# round trips, the survivors take about 100 ms and come back out of order, the
# relay's report accounts for every datagram, and the same seed drops the same
# datagrams again. Two clients share one relay, each getting its own echoes.
# Bad arguments get the usage line and exit code 2.
# Usage: udp_relay_check.sh RELAY-BINARY
set -euo pipefail
relay=$1
work=$(mktemp -d)
started=()
cleanup() {
    local pid
    for pid in "${started[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Waits up to 20 s for a file to hold a line matching a pattern.
wait_for_line() {
    local file=$1 pattern=$2 tries
    for ((tries = 0; tries < 200; tries++)); do
        if [ -f "$file" ] && grep -qE -- "$pattern" "$file"; then
            return 0
        fi
        sleep 0.1
    done
    fail "no line matching '$pattern' in $file"
}

# The echo server sends each datagram straight back to whoever sent it.
python3 - "$work/echo.port" <<'PY' &
import os, socket, sys
server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
server.bind(("127.0.0.1", 0))
server.settimeout(120)
with open(sys.argv[1] + ".tmp", "w") as f:
    f.write(f"{server.getsockname()[1]}\n")
os.rename(sys.argv[1] + ".tmp", sys.argv[1])
while True:
    data, peer = server.recvfrom(65536)
    server.sendto(data, peer)
PY
started+=($!)
wait_for_line "$work/echo.port" '^[0-9]+$'
echo_port=$(<"$work/echo.port")

# Sends 500 numbered datagrams 2 ms apart and collects the echoes until 1.5 s
# after the last; prints "<echoes> <mean round trip ms> <echoes out of order>".
client() {
    python3 - "$1" <<'PY'
import socket, struct, sys, time
relay = ("127.0.0.1", int(sys.argv[1]))
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sent_at = {}
trips = []
highest = -1
out_of_order = 0
def collect(until):
    global highest, out_of_order
    while True:
        left = until - time.monotonic()
        if left <= 0:
            return
        sock.settimeout(left)
        try:
            data = sock.recv(65536)
        except socket.timeout:
            return
        number = struct.unpack("!I", data[:4])[0]
        trips.append((time.monotonic() - sent_at[number]) * 1000.0)
        if number < highest:
            out_of_order += 1
        highest = max(highest, number)
for number in range(500):
    sent_at[number] = time.monotonic()
    sock.sendto(struct.pack("!I", number) + b"x" * 60, relay)
    collect(time.monotonic() + 0.002)
collect(time.monotonic() + 1.5)
mean = sum(trips) / len(trips) if trips else 0.0
print(f"{len(trips)} {mean:.1f} {out_of_order}")
PY
}

# Runs the relay around one client run; sets echoes, mean_trip, client_out_of_order
# and report (the relay's output after its listening line).
relay_run() {
    local name=$1 out=$work/$1.out status=0
    "$relay" --listen 0 --to "127.0.0.1:$echo_port" --delay 50 --jitter 10 --loss 20 --seed 7 \
        >"$out" 2>"$work/$name.err" &
    local pid=$!
    started+=("$pid")
    wait_for_line "$out" '^udp_relay listening on 127\.0\.0\.1:[0-9]+$'
    local listening
    listening=$(sed -n 1p "$out")
    local port=${listening##*:}
    read -r echoes mean_trip client_out_of_order <<<"$(client "$port")"
    kill -TERM "$pid"
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$name: the relay exited with $status: $(<"$work/$name.err")"
    report=$(sed -n '2,$p' "$out")
    echo "$name: $echoes of 500 echoes, mean round trip $mean_trip ms," \
        "$client_out_of_order echoes out of order"
    echo "$report"
}

# Reads a figure from the report: field NAME of line "relay DIRECTION: ...".
figure() {
    local direction=$1 pattern=$2 line
    line=$(grep -E "^relay $direction: " <<<"$report") || fail "no report line for $direction"
    [[ $line =~ $pattern ]] || fail "no '$pattern' in: $line"
    echo "${BASH_REMATCH[1]}"
}

check_report() {
    local name=$1 direction
    for direction in to-host from-host total; do
        figure "$direction" '([0-9]+) received' >/dev/null
    done
    grep -qE '^relay clients: 1$' <<<"$report" || fail "$name: not one client in the report"
    [ "$(figure to-host '([0-9]+) received')" -eq 500 ] || fail "$name: not all 500 reached the relay"
    local to_dropped from_dropped from_received
    to_dropped=$(figure to-host '([0-9]+) dropped')
    from_dropped=$(figure from-host '([0-9]+) dropped')
    from_received=$(figure from-host '([0-9]+) received')
    # Every survivor of the way out is echoed, and every survivor of the way
    # back reaches the client: the relay's counts and the client's must agree.
    [ "$from_received" -eq $((500 - to_dropped)) ] ||
        fail "$name: $from_received echoes reached the relay, $((500 - to_dropped)) expected"
    [ "$echoes" -eq $((from_received - from_dropped)) ] ||
        fail "$name: the client got $echoes echoes, the relay relayed $((from_received - from_dropped))"
    for direction in to-host from-host; do
        [ "$(figure "$direction" '([0-9]+) over the queue limit')" -eq 0 ] || fail "$name: queue overflow"
        [ "$(figure "$direction" '([0-9]+) not sent')" -eq 0 ] || fail "$name: datagrams not sent"
        [ "$(figure "$direction" '([0-9]+) overtaken')" -gt 0 ] ||
            fail "$name: nothing overtaken $direction with 10 ms of jitter on 2 ms spacing"
        # The mean of hundreds of draws from 40..60 ms lies within a ms of 50;
        # the relay can only add to it.
        local mean max
        mean=$(figure "$direction" 'mean ([0-9.]+) ms')
        max=$(figure "$direction" 'max ([0-9.]+) ms')
        python3 -c "import sys; sys.exit(0 if 49 <= $mean <= 65 and $max >= 58 else 1)" ||
            fail "$name: added delay $direction mean $mean ms, max $max ms"
    done
    local lost=$((500 - echoes))
    ((lost >= 125 && lost <= 235)) ||
        fail "$name: $lost of 500 round trips lost, 25 to 47 % expected"
    python3 -c "import sys; sys.exit(0 if 70 <= $mean_trip <= 130 else 1)" ||
        fail "$name: mean round trip $mean_trip ms, 70 to 130 expected"
    [ "$client_out_of_order" -gt 0 ] || fail "$name: no echo came back out of order"
    drops="$to_dropped $from_dropped"
}

relay_run first
check_report first
first_drops=$drops
relay_run second
check_report second
[ "$drops" = "$first_drops" ] ||
    fail "the same seed dropped '$first_drops' the first time and '$drops' the second"

# Two clients share one relay, each through its own upstream socket: each gets
# back its own datagrams only, and SIGINT ends the relay with its report.
"$relay" --listen 0 --to "127.0.0.1:$echo_port" >"$work/shared.out" &
shared=$!
started+=("$shared")
wait_for_line "$work/shared.out" '^udp_relay listening on 127\.0\.0\.1:[0-9]+$'
listening=$(sed -n 1p "$work/shared.out")
python3 - "${listening##*:}" <<'PY' || fail "two clients of one relay did not each get their own echoes"
import socket, sys
relay = ("127.0.0.1", int(sys.argv[1]))
clients = [socket.socket(socket.AF_INET, socket.SOCK_DGRAM) for _ in range(2)]
for number in range(20):
    for index, sock in enumerate(clients):
        sock.sendto(f"{index}:{number}".encode(), relay)
for index, sock in enumerate(clients):
    sock.settimeout(10)
    got = sorted(int(sock.recv(100).decode().split(":")[1]) for _ in range(20))
    assert got == list(range(20)), got
    sock.settimeout(0.2)
    try:
        extra = sock.recv(100)
        raise SystemExit(f"client {index} also got {extra!r}")
    except socket.timeout:
        pass
PY
kill -INT "$shared"
status=0
wait "$shared" || status=$?
[ "$status" -eq 0 ] || fail "the shared relay exited with $status after SIGINT"
report=$(sed -n '2,$p' "$work/shared.out")
grep -qE '^relay clients: 2$' <<<"$report" || fail "not two clients in: $report"
[ "$(figure total '([0-9]+) relayed')" -eq 80 ] || fail "not all 80 datagrams relayed: $report"

# --seconds ends the relay by itself, with its report.
status=0
timeout 20 "$relay" --listen 0 --to "127.0.0.1:$echo_port" --seconds 0.3 >"$work/timed.out" || status=$?
[ "$status" -eq 0 ] || fail "--seconds 0.3: exit code $status"
grep -qE '^relay total: 0 received' "$work/timed.out" || fail "--seconds 0.3: no report"

# Bad arguments: the usage line on standard error and exit code 2.
for args in "" "--listen 0" "--to 127.0.0.1:9" "--listen 70000 --to 127.0.0.1:9" \
    "--listen 0 --to 127.0.0.1" "--listen 0 --to 127.0.0.1:9 --loss 101" \
    "--listen 0 --to 127.0.0.1:9 --delay -1" "--listen 0 --to 127.0.0.1:9 --bogus 1" \
    "--listen 0 --to 127.0.0.1:9 --seed"; do
    status=0
    # shellcheck disable=SC2086 # the arguments are meant to split
    timeout 20 "$relay" $args >"$work/bad.out" 2>"$work/bad.err" || status=$?
    [ "$status" -eq 2 ] || fail "'$args': exit code $status, 2 expected"
    grep -qE '^usage: udp_relay --listen PORT --to HOST:PORT' "$work/bad.err" ||
        fail "'$args': no usage line"
    [ ! -s "$work/bad.out" ] || fail "'$args': wrote to standard output"
done
echo "PASS: the relay delays, reorders and drops by its seed, and reports it"
