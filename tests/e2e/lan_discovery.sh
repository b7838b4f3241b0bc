#!/usr/bin/env bash
# Finding a game on the local network: a real hosting game answers a real
# broadcast query. The two sides are network namespaces made here, joined by
# a veth pair of their own with addresses of the range kept for
# documentation (192.0.2.0/24), so every datagram stays between them and
# nothing is sent on the machine's own interfaces. The browser is the game's
# own `--find-games`, broadcasting to its network's broadcast address; then
# once more at the host's address alone. Skipped (77) where namespaces cannot
# be made (they need root).
source "$(dirname "$0")/game.bash"

ns_host="corvantis-lan-host-$$"
ns_browser="corvantis-lan-browser-$$"
make_netns_pair "$ns_host" "$ns_browser" "lanh$$" "lanb$$"

write_sysconfig
port=47700
(
    cd "$WORK"
    exec ip netns exec "$ns_host" "$RUN_DIR/corvantis" --host "$port" >"$WORK/console.log" 2>&1
) &
GAME_PID=$!
for ((i = 0; i < 200; i++)); do
    grep -q "Hosting a network game" "$WORK/console.log" 2>/dev/null && break
    sleep 0.1
done
grep -q "Hosting a network game on UDP port $port" "$WORK/console.log" || fail "the game did not host"

name=$(hostname)
name=${name:0:32}
find_games() {
    (cd "$WORK" && ip netns exec "$ns_browser" "$RUN_DIR/corvantis" --find-games "$@" 2>&1)
}
check_found() {
    local output=$1 how=$2
    echo "$output" | sed "s/^/  $how: /"
    grep -qE "^  192\.0\.2\.1:$port  \"$name\"  running 0:0[0-9]:[0-9]{2}  second place free$" \
        <<<"$output" || fail "$how: the hosting game is not listed as expected"
    grep -q "^1 game found\.$" <<<"$output" || fail "$how: not exactly one game found"
    if grep -q "were ignored" <<<"$output"; then
        fail "$how: the browser ignored datagrams from an honest host"
    fi
}
output=$(find_games) || fail "--find-games failed: $output"
check_found "$output" broadcast
grep -q "on the local network" <<<"$output" || fail "the search did not broadcast"
output=$(find_games 192.0.2.1:$port) || fail "--find-games 192.0.2.1 failed: $output"
check_found "$output" "at 192.0.2.1"

# Nothing answers where no game hosts, and nothing goes wrong for it.
output=$(find_games 192.0.2.1:$((port + 1))) || fail "--find-games of an empty port failed"
grep -q "^0 games found\.$" <<<"$output" || fail "a game was found where none hosts: $output"

kill -0 "$GAME_PID" 2>/dev/null || fail "the host ended"
echo "PASS: a hosting game in one namespace was found by broadcast from another"
