#!/usr/bin/env bash
# Unwelcome and broken joiners against a real host: each kind of peer the
# host's port may meet, one after another, while the host plays. For each the
# host must refuse it or let it go, say so on its console, and play on:
#   no code, and a wrong code six times (refused at the door; the sixth time
#   the address is refused for a minute), a right code then no greeting,
#   another build (refused as one; other rules are network.sh's), a
#   greeting then no progress while the game is handed over, a joined player
#   who stops sending, one whose batches the host must refuse, ten false
#   digests in a row (none of them pushes the player's ten replays out), and
#   a flood of greetings and wrong codes (the host keeps its 60 steps a
#   second, as its partner's view of its inputs shows).
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/network.bash"

make_game_dirs
# The player's ten replays, older than anything this game will save.
replays="$HOST_DIR/data/corvantis/replays"
mkdir -p "$replays"
fixtures=("$(dirname "$0")"/../replays/*.cvreplay)
for ((i = 0; i < 10; i++)); do
    cp "${fixtures[i % ${#fixtures[@]}]}" "$replays/2020-01-01_00-00-0$i.cvreplay"
done

port=$(free_port)
start_host_playing "$port"
peer_tool="$BUILD_DIR/tests/tools/net_hostile_peer"

# Runs one hostile peer (mode $1, from loopback address $2 if given), then
# checks the host printed a new line containing $3 and still plays.
hostile() {
    local mode=$1 from=$2 expected=$3 before result
    before=$(grep -c "" "$HOST_DIR/console.log")
    result=$(cd "$HOST_DIR" && "$peer_tool" "$port" "$HOST_CODE" "$mode" $from) ||
        network_fail "the host did not deal with the $mode peer: $result"
    echo "$result"
    local said=""
    for ((i = 0; i < 50; i++)); do
        said=$(tail -n +"$((before + 1))" "$HOST_DIR/console.log")
        [[ "$said" == *"$expected"* ]] && break
        sleep 0.1
    done
    [[ "$said" == *"$expected"* ]] ||
        network_fail "after the $mode peer the host never said '$expected'"
    echo "  host: $(grep -F "$expected" <<<"$said")"
    kill -0 "$GAME_PID" 2>/dev/null || network_fail "the host ended after the $mode peer"
}

hostile no-code 127.0.0.2 "Refused a player from 127.0.0.2: wrong invitation code."
hostile wrong-code 127.0.0.3 "five wrong invitation codes; refused for a minute."
# Each from an address of its own: the host lets one address make only ten
# connections a minute.
hostile greet-mute 127.0.0.11 "did not greet the game within 2 s and was let go."
hostile other-build 127.0.0.15 "the two games are different builds (theirs: "
hostile join-mute 127.0.0.12 "made no progress joining for 5.0 s and was let go."
hostile share-mute 127.0.0.13 "The second player made no progress for 5.0 s and has left the game."
hostile bad-batches 127.0.0.14 \
    "inputs were refused 30 times in a row (the last: inputs from the wrong side)"
for ((round = 1; round <= 10; round++)); do
    hostile desync 127.0.1.$round "The two games went out of step at step"
done
for ((i = 0; i < 10; i++)); do
    [ -f "$replays/2020-01-01_00-00-0$i.cvreplay" ] ||
        network_fail "a false joiner pushed the player's replay 2020-01-01_00-00-0$i out"
done
echo "all ten of the player's replays are still there"
# The game so far was saved once, into the desync folder, and it verifies.
desyncs=("$replays"/desync/*.cvreplay)
[ "${#desyncs[@]}" -eq 1 ] && [ -f "${desyncs[0]}" ] ||
    network_fail "expected one desync save in $replays/desync, found ${#desyncs[@]}"
output=$(cd "$HOST_DIR" && "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --verify "${desyncs[0]}" 2>&1) ||
    network_fail "the desync save does not verify: $output"
hostile flood 127.0.0.4 "Refused a player from 127.0.0.250: wrong invitation code."

# The host's own game went on through all of it, and its replay verifies.
send_key_until_exit F10 5
expect_exit 10 0
newest=$(ls -t "$replays"/*.cvreplay)
newest=${newest%%$'\n'*}
output=$(cd "$HOST_DIR" && "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --verify "$newest" 2>&1) ||
    network_fail "the host's replay does not verify: $output"
echo "PASS"
