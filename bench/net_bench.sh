#!/usr/bin/env bash
# The network game's figures through the tests' UDP relay: for round trips of
# 0, 50, 100 and 200 ms (half each way, a tenth of that as jitter) with 2 %
# loss each way, a host and a joiner play together under scripted input for
# BENCH_SECONDS (default 40) and the joiner quits; both sides' figures lines
# give the input delay the joiner chose, the share of frames each side spent
# waiting, the bytes per second each way (UDP payload, ENet's headers
# included), how long the join took and how many of the host's frames waited
# for it, and the steps of game time each side let go after waits; for a
# rolled-back game (the default; BENCH_ROLLBACK=0 plays in lockstep) also
# each side's rollbacks a second, the steps run again per rollback (mean and
# most), the time running them again took per rollback (mean and most) and
# the steps let go to keep the sides together. Prints a Markdown table;
# BENCH_RTTS="100 200" plays those round trips alone.
#
#   bench/net_bench.sh RUN_DIR BUILD_DIR     (BUILD_DIR/tests/tools/udp_relay)
source "$(dirname "$0")/../tests/e2e/game.bash"
source "$(dirname "$0")/../tests/e2e/network.bash"

SECONDS_EACH=${BENCH_SECONDS:-40}
ROLLBACK=${BENCH_ROLLBACK:-1}
field() { # the first number the regular expression $2 captures in line $1
    python3 -c 'import re, sys; m = re.search(sys.argv[2], sys.argv[1]); print(m.group(1) if m else "?")' "$1" "$2"
}

rows=()
rolled=()
for rtt in ${BENCH_RTTS:-0 50 100 200}; do
    rm -rf "$HOST_DIR" "$JOIN_DIR"
    make_game_dirs
    # The host's choice is the game's.
    sed -i "s/^rollback=.*/rollback=$ROLLBACK/" "$HOST_DIR/sysconfig.ini"
    HOST_PORT=$(free_port)
    start_host "$HOST_PORT"
    find_window
    wait_for_line "$HOST_DIR/console.log" "Hosting a network game" 20
    read_host_code
    start_play "bench-$rtt"
    start_relay $((rtt / 2)) $((rtt / 20)) 2
    start_joiner "127.0.0.1:$RELAY_PORT"
    wait_for_line "$JOIN_DIR/console.log" "playing as the second player" 60
    play_together "$SECONDS_EACH" "$rtt"
    DISPLAY=$JOIN_DISPLAY xdotool key F10
    wait_for_line "$HOST_DIR/console.log" "The second player left the game." 20
    wait "$JOIN_PID" || true
    JOIN_PID=""
    stop_relay >"$WORK/relay-$rtt.txt"
    send_key_until_exit F10 5
    expect_exit 10 0
    stop_joiner_display
    host=$(line_with "$HOST_DIR/console.log" "Network game:")
    joiner=$(line_with "$JOIN_DIR/console.log" "Network game:")
    relay=$(line_with "$WORK/relay-$rtt.txt" "relay total")
    host_rb=$(line_with "$HOST_DIR/console.log" "Rolled back:")
    joiner_rb=$(line_with "$JOIN_DIR/console.log" "Rolled back:")
    echo "rtt $rtt ms: host: $host" >&2
    echo "rtt $rtt ms: joiner: $joiner" >&2
    [ -z "$host_rb" ] || echo "rtt $rtt ms: host: $host_rb" >&2
    [ -z "$joiner_rb" ] || echo "rtt $rtt ms: joiner: $joiner_rb" >&2
    if [ "$ROLLBACK" != 0 ]; then
        rolled+=("| $rtt | $(field "$host_rb" '([0-9.]+) rollbacks/s') / $(field "$joiner_rb" '([0-9.]+) rollbacks/s') \
| $(field "$host_rb" '\(([0-9.]+) a rollback') ($(field "$host_rb" '([0-9]+) at most\)')) / $(field "$joiner_rb" '\(([0-9.]+) a rollback') ($(field "$joiner_rb" '([0-9]+) at most\)')) \
| $(field "$host_rb" '([0-9.]+) ms a rollback') ($(field "$host_rb" '\(([0-9.]+) ms at most')) / $(field "$joiner_rb" '([0-9.]+) ms a rollback') ($(field "$joiner_rb" '\(([0-9.]+) ms at most')) \
| $(field "$host_rb" '([0-9]+) steps let go to keep') / $(field "$joiner_rb" '([0-9]+) steps let go to keep') |")
    fi
    echo "rtt $rtt ms: $relay" >&2
    rows+=("| $rtt | $(field "$joiner" 'round trip ([0-9]+) ms') \
| $(field "$joiner" 'input delay ([0-9]+) steps') \
| $(field "$host" '\(([0-9.]+)%\)') % | $(field "$joiner" '\(([0-9.]+)%\)') % \
| $(field "$host" '([0-9]+) bytes/s sent') | $(field "$joiner" '([0-9]+) bytes/s sent') \
| $(field "$host" 'join took ([0-9]+) ms') ms, $(field "$host" 'with ([0-9]+) of the host') \
| $(field "$host" '([0-9]+) steps were let go') / $(field "$joiner" '([0-9]+) steps were let go') \
| $(field "$relay" '([0-9]+ dropped \([0-9.]+%\))'), mean $(field "$relay" 'mean ([0-9.]+) ms') ms |")
done

echo "| round trip set (ms) | measured (ms) | input delay (steps) | host frames waiting | joiner frames waiting | host to joiner (bytes/s) | joiner to host (bytes/s) | join: time, host frames waiting | steps let go: host / joiner | relay: dropped, added delay |"
echo "|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
if [ "$ROLLBACK" != 0 ]; then
    echo
    echo "| round trip set (ms) | rollbacks/s host / joiner | steps run again per rollback, mean (most) host / joiner | ms running them again per rollback, mean (most) host / joiner | steps let go to keep together host / joiner |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${rolled[@]}"
fi
