# Shared by tests/e2e/reaction.sh and bench/reaction_bench.sh: frames from
# the fire button to its ship's shot, read by tests/tools/reaction_probe in
# the window's pixels. Sourced after game.bash and network.bash.

PROBE="$BUILD_DIR/tests/tools/reaction_probe"
PRESSES=${CORVANTIS_REACTION_PRESSES:-7}

# The rules of the measured games, in the folders $@: the ships outlast the
# run, the black hole pulls nothing and the raiders' shots push nothing, so
# that the ship stays in the open where its shots are seen, and the ships
# show no shield, whose glow turns with the spinning ship around the ring the
# probe watches (the scene only: a step and its inputs run as in any game).
quiet_rules() {
    local dir
    for dir in "$@"; do
        rm -f "$dir/config.ini"
        sed -e '/^\[Player1\]$/,/^\[/ s/^hitpoints=.*/hitpoints=100000/' \
            -e '/^\[BlackHole\]$/,/^\[/ s/^strength=.*/strength=0/' -e 's/^shieldTex=.*/shieldTex=/' \
            -e '/^\[Enemy Normal Shot\]$/,/^\[/ s/^impulse=.*/impulse=0/' \
            -e '/^\[Enemy Big Shot\]$/,/^\[/ s/^impulse=.*/impulse=0/' "$RUN_DIR/config.ini" \
            >"$dir/config.ini"
    done
}

# The settings of the measured games (the shared games' folders copy them):
# small windows, and a view that never shakes, so that no wall or grid line
# moves into the ring the probe watches when a raider is hit.
quiet_settings() {
    write_sysconfig 320 240
    sed -i 's/^shake_scale=.*/shake_scale=0/' "$WORK/sysconfig.ini"
}

# Runs the probe on display $1 against the ship $2 (cyan: the first
# player's, green: the second's) with the probe's arguments after; leaves
# its line in PROBED, the median frames in MEDIAN, the most in MOST, the
# median milliseconds in MS and the frame rate in FPS.
probe_reaction() {
    local display=$1 ship=$2
    shift 2
    PROBED=$(DISPLAY=$display timeout 200 "$PROBE" --ship "$ship" --presses "$PRESSES" \
        --limit 150 "$@" 2>"$WORK/probe.log") || true
    sed 's/^/  probe: /' "$WORK/probe.log" >&2
    if [[ "$PROBED" != "reaction: frames"* ]]; then
        # A benchmark goes on to its next game and shows the failure.
        [ -n "${REACTION_KEEP_GOING:-}" ] || network_fail "the probe failed: $PROBED"
        echo "$PROBED" >&2
        MEDIAN="failed" MOST="-" MS="-" FPS=0
        return 0
    fi
    MEDIAN=$(sed -E 's/.*; median ([0-9]+),.*/\1/' <<<"$PROBED")
    MOST=$(sed -E 's/.*, most ([0-9]+);.*/\1/' <<<"$PROBED")
    MS=$(sed -E 's/.*; ms median ([0-9.]+),.*/\1/' <<<"$PROBED")
    FPS=$(sed -E 's/.*; fps ([0-9.]+)$/\1/' <<<"$PROBED")
}

# A shared game through the relay at a round trip of $1 ms (a tenth of it as
# jitter, 2 % lost each way), rollback $2 and local delay $3, host and joiner
# playing; their windows focused.
start_shared_game() {
    local rtt=$1 rollback=$2 delay=$3
    rm -rf "$HOST_DIR" "$JOIN_DIR"
    make_game_dirs
    quiet_rules "$HOST_DIR" "$JOIN_DIR"
    sed -i -e "s/^rollback=.*/rollback=$rollback/" -e "s/^delay=.*/delay=$delay/" \
        "$HOST_DIR/sysconfig.ini"
    HOST_PORT=$(free_port)
    start_host_playing "$HOST_PORT"
    start_relay $((rtt / 2)) $((rtt / 20)) 2
    start_joiner "127.0.0.1:$RELAY_PORT"
    wait_for_line "$JOIN_DIR/console.log" "playing as the second player" 60
    DISPLAY=$JOIN_DISPLAY xdotool search --sync --onlyvisible --name '^Corvantis$' \
        windowfocus --sync >/dev/null 2>&1 || true
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
}

# Ends the shared game: the joiner quits, then the host.
end_shared_game() {
    DISPLAY=$JOIN_DISPLAY xdotool key F10
    expect_joiner_quit
    stop_relay >"$WORK/relay.txt"
    send_key_until_exit F10 5
    expect_exit 10 0
    stop_joiner_display
}
