#!/usr/bin/env bash
# The network game on loopback: a game whose rules differ is refused with a
# line on both sides. A host plays, a second game joins it by
# address after a few seconds (catching up with the game so far) and both
# play together for two minutes under scripted input; meanwhile a third
# player is refused and a stream of random and cut-off datagrams hits the
# host's port (ENet's checksums drop the datagrams; the refused player's
# messages never reach the game). The joiner quits: both sides compared every
# digest and agree, both replays verify, and in both the second ship moved as
# the joiner's keys were pressed, key after key; the host paused and held
# slow motion in the middle, which both replays hold; each side's sounds
# came once although guesses were put right. A new joiner is taken in,
# and killed (SIGKILL): the host plays on, its second ship gone once the
# five-second timeout has passed (7.7 to 8.2 s after the kill in three runs on
# a loaded 2-core machine; the script prints it and fails past 10 s). (Joiners that
# lie or misbehave are network_hostile.sh's.)
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/network.bash"

PLAY_SECONDS=${CORVANTIS_NET_SECONDS:-120}
make_game_dirs
port=$(free_port)
start_host_playing "$port"

# Other rules (one particle effect of another size) do not play together.
rm "$JOIN_DIR/particle.ini"
sed 's/^size=0.45$/size=0.5/' "$RUN_DIR/particle.ini" >"$JOIN_DIR/particle.ini"
start_joiner "127.0.0.1:$port"
wait_for_line "$JOIN_DIR/console.log" "Cannot join 127.0.0.1:$port: the two games have different rules" 30
wait_for_line "$HOST_DIR/console.log" "the two games have different rules" 5
DISPLAY=$JOIN_DISPLAY xdotool search --sync --onlyvisible --name '^Corvantis$' windowfocus --sync \
    key F10 >/dev/null 2>&1 || true
for ((i = 0; i < 100; i++)); do
    kill -0 "$JOIN_PID" 2>/dev/null || break
    sleep 0.1
done
kill -9 "$JOIN_PID" 2>/dev/null || true
wait "$JOIN_PID" 2>/dev/null || true
rm -f "$JOIN_DIR/particle.ini" "$JOIN_DIR/console.log"
ln -s "$RUN_DIR/particle.ini" "$JOIN_DIR/particle.ini"
sleep 2

start_joiner "127.0.0.1:$port"
wait_for_line "$JOIN_DIR/console.log" "playing as the second player" 60
wait_for_line "$HOST_DIR/console.log" "A second player joined" 5

play_together $((PLAY_SECONDS / 2)) 7
probe=$("$BUILD_DIR/tests/tools/net_probe" "$port" "$HOST_CODE" 3000 11) ||
    network_fail "the third player was not refused: $probe"
echo "$probe"
wait_for_line "$HOST_DIR/console.log" "a second player is already in the game" 5
# The host's pause and slow motion are its inputs: both games pause and slow
# down at the same step.
host_pauses_and_slows 2
play_together $((PLAY_SECONDS / 2)) 8

DISPLAY=$JOIN_DISPLAY xdotool key F10
expect_joiner_quit
wait_for_line "$HOST_DIR/console.log" "The second player left the game." 10

least=$((PLAY_SECONDS * 60 / 2)) # at least half speed on a loaded machine
check_figures "$JOIN_DIR/console.log" joiner "$least"
check_figures "$HOST_DIR/console.log" host "$least"
verify_replays "$JOIN_DIR"
check_joiner_steered "$(newest_replay "$JOIN_DIR")"
check_host_keys "$(newest_replay "$JOIN_DIR")" 3
check_sounds_once "$JOIN_DIR"
cp "$JOIN_DIR/console.log" "$WORK/first-joiner.log"

# A second joiner is welcome; killed, it is gone once the timeout has passed.
rm -f "$JOIN_DIR/console.log"
start_joiner "127.0.0.1:$port"
wait_for_line "$JOIN_DIR/console.log" "playing as the second player" 60
sleep 5
kill -9 "$JOIN_PID"
killed_at=$(date +%s.%N)
JOIN_PID=""
expect_killed_noticed "$killed_at" joiner host "$HOST_DIR/console.log" \
    "The second player made no progress for 5.0 s"

sleep 1
kill -0 "$GAME_PID" 2>/dev/null || network_fail "the host did not play on"
send_key_until_exit F10 5
expect_exit 10 0
verify_replays "$HOST_DIR"
# The second joiner pressed nothing: the host's record of the second ship is
# the first joiner's keys alone.
check_joiner_steered "$(newest_replay "$HOST_DIR")"
check_host_keys "$(newest_replay "$HOST_DIR")" 3
# Rolled back, each side's sounds came once: the guesses the corrections undid
# took theirs away again.
rerun=$(steps_run_again "$HOST_DIR/console.log" "$WORK/first-joiner.log")
echo "steps run again to put guesses right: $rerun"
[ "$rerun" -gt 0 ] || network_fail "no guess was put right: the rolled-back game went untested"
check_sounds_once "$HOST_DIR"
echo "PASS"
