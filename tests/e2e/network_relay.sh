#!/usr/bin/env bash
# The network game through a bad network: the joiner reaches the host through
# a UDP relay of our own that delays every datagram by 50 ms +- 10 ms each
# way (so some overtake others) and drops 2 %, by seeded rules. Both play
# together for a minute under scripted input and agree at every digest.
# Then the host is killed (SIGKILL): the joiner plays on alone within the
# timeout, its replay of the game verifies and shows the second ship moving
# as the joiner's keys were pressed, key after key; and on its screen, alone,
# its ship goes one way and back with its keys.
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/network.bash"

# A minute together: the lossy link's faults show in seconds, and a longer
# game reaches the victory picture, whose band and results cover the middle
# of the field where the joiner's ship is looked for once alone.
PLAY_SECONDS=${CORVANTIS_NET_SECONDS:-60}
make_game_dirs
# Both games' ships outlast the game (the rules alike on both sides): the
# joiner's ship must live to be steered alone once the host has gone.
for dir in "$HOST_DIR" "$JOIN_DIR"; do
    rm "$dir/config.ini"
    sed '/^\[Player1\]$/,/^\[/ s/^hitpoints=.*/hitpoints=100000/' "$RUN_DIR/config.ini" \
        >"$dir/config.ini"
done
HOST_PORT=$(free_port)
start_host_playing "$HOST_PORT"

start_relay 50 10 2
start_joiner "127.0.0.1:$RELAY_PORT"
wait_for_line "$JOIN_DIR/console.log" "playing as the second player" 60
play_together "$PLAY_SECONDS" 9

kill -9 "$GAME_PID"
killed_at=$(date +%s.%N)
GAME_PID=""
expect_killed_noticed "$killed_at" host joiner "$JOIN_DIR/console.log" \
    "The host made no progress for 5.0 s"
stop_relay
check_figures "$JOIN_DIR/console.log" joiner $((PLAY_SECONDS * 60 / 2))

# The joiner plays on alone, its ship steered by its keys: away from the
# middle and back (the black hole there pulls, so one way alone could pass
# unsteered).
kill -0 "$JOIN_PID" 2>/dev/null || network_fail "the joiner did not play on"
expect_joiner_moves
declare -A opposite=([w]=s [s]=w [a]=d [d]=a)
expect_joiner_moves "${opposite[$MOVED_KEY]}"
DISPLAY=$JOIN_DISPLAY xdotool key F10
expect_joiner_quit
verify_replays "$JOIN_DIR"
check_joiner_steered "$(newest_replay "$JOIN_DIR")"
echo "PASS"
