#!/usr/bin/env bash
# Frames from the fire button to its ship's shot, read in the window's own
# pixels by tests/tools/reaction_probe (XDamage counts the presented frames):
# a game alone, then a host and a joiner through the tests' UDP relay at
# round trips of 0, 50, 100 and 200 ms (half each way, a tenth of that as
# jitter, 2 % lost each way), each side pressing in turn while the other
# idles, for local delays of 0, 1 and 2 steps (and lockstep with
# BENCH_LOCKSTEP=1). Prints a Markdown table: for each game and side the
# median and the most frames over the presses, the median milliseconds and
# the side's frame rate; and each side's rollback figures at the game's end.
# BENCH_RTTS, BENCH_DELAYS and CORVANTIS_REACTION_PRESSES (default 7) narrow it.
#
#   bench/reaction_bench.sh RUN_DIR BUILD_DIR   (BUILD_DIR/tests/tools: udp_relay, reaction_probe)
source "$(dirname "$0")/../tests/e2e/game.bash"
source "$(dirname "$0")/../tests/e2e/network.bash"
source "$(dirname "$0")/../tests/e2e/reaction.bash"
REACTION_KEEP_GOING=1

field() { # the first number the regular expression $2 captures in line $1
    python3 -c 'import re, sys; m = re.search(sys.argv[2], sys.argv[1]); print(m.group(1) if m else "?")' "$1" "$2"
}
cell() { # "median (most), ms; fps" of the last probe
    echo "$MEDIAN ($MOST), $MS ms; $(printf '%.0f' "$FPS")"
}

quiet_settings
quiet_rules "$WORK"
start_game
find_window
start_play local
[ "$found" -ge 50 ] || fail "the ship never showed"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
probe_reaction "$DISPLAY" cyan
echo "alone: $PROBED" >&2
alone=$(cell)
send_key_until_exit F10 5
expect_exit 10 0

rows=()
games=()
for delay in ${BENCH_DELAYS:-0 1 2}; do
    games+=("1 $delay")
done
[ -z "${BENCH_LOCKSTEP:-}" ] || games+=("0 -")
for game in "${games[@]}"; do
    read -r rollback delay <<<"$game"
    for rtt in ${BENCH_RTTS:-0 50 100 200}; do
        start_shared_game "$rtt" "$rollback" "${delay/-/1}"
        probe_reaction "$HOST_DISPLAY" cyan
        echo "rollback $rollback delay $delay rtt $rtt: host: $PROBED" >&2
        host=$(cell)
        probe_reaction "$JOIN_DISPLAY" green
        echo "rollback $rollback delay $delay rtt $rtt: joiner: $PROBED" >&2
        joiner=$(cell)
        end_shared_game
        host_rb=$(line_with "$HOST_DIR/console.log" "Rolled back:")
        joiner_rb=$(line_with "$JOIN_DIR/console.log" "Rolled back:")
        [ -z "$host_rb" ] || echo "  host: $host_rb" >&2
        [ -z "$joiner_rb" ] || echo "  joiner: $joiner_rb" >&2
        rolled="–"
        if [ "$rollback" = 1 ]; then
            rolled="$(field "$host_rb" '([0-9.]+) rollbacks/s') / $(field "$joiner_rb" '([0-9.]+) rollbacks/s'), \
$(field "$host_rb" '\(([0-9.]+) a rollback') / $(field "$joiner_rb" '\(([0-9.]+) a rollback')"
        fi
        name="delay $delay"
        [ "$rollback" = 1 ] || name="lockstep"
        rows+=("| $name | $rtt | $host | $joiner | $rolled |")
    done
done

echo "| game | round trip set (ms) | host: frames median (most), ms median; fps | joiner: frames median (most), ms median; fps | rollbacks/s, steps run again a rollback: host / joiner |"
echo "|---|---:|---|---|---|"
echo "| alone | – | $alone | – | – |"
printf '%s\n' "${rows[@]}"
