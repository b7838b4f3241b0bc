#!/usr/bin/env bash
# A game whose X server goes away ends: killed (SIGKILL) in the middle of
# play, the server takes the game's display with it, and the game names the
# display in one line, keeps its replay (which verifies), and ends with exit
# code 3 within seconds, leaving no process of its own behind. First a game
# alone, then a network host with a joiner on another X server: the joiner
# is told the host left at once (not after its timeout) and plays on.
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/network.bash"

# Each game whose display is killed runs on an X server of its own.
OWN_X_PID=""
OWN_DISPLAY=""
trap 'stop_own_display; network_cleanup' EXIT

start_own_display() {
    start_xvfb game
    OWN_X_PID=$XVFB_PID
    OWN_DISPLAY=$XVFB_DISPLAY
}

# Killed, the server leaves its lock and socket behind: removed here.
stop_own_display() {
    if [ -n "$OWN_X_PID" ]; then
        kill -9 "$OWN_X_PID" 2>/dev/null || true
        wait "$OWN_X_PID" 2>/dev/null || true
        rm -f "/tmp/.X${OWN_DISPLAY#:}-lock" "/tmp/.X11-unix/X${OWN_DISPLAY#:}"
    fi
    OWN_X_PID=""
}

# Every game starts as the leader of a session of its own, with its process
# id, so that whatever it starts can be found afterwards by the session.
GAME_ENV=(setsid "${GAME_ENV[@]}")

# Kills the X server of the game $GAME_PID (the $1, console $2) and checks
# that the game ended as it should.
kill_display_and_expect_end() {
    local who=$1 console=$2 session=$GAME_PID status=0 killed_at ended_at
    kill -9 "$OWN_X_PID"
    killed_at=$(date +%s.%N)
    for ((i = 0; i < 500; i++)); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.02
    done
    ended_at=$(date +%s.%N)
    kill -0 "$GAME_PID" 2>/dev/null && fail "the $who still runs 10 s after its X server was killed"
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    echo "the $who ended $(python3 -c "print(f'{$ended_at - $killed_at:.2f}')") s after its X server was killed"
    stop_own_display
    [ "$status" -eq 3 ] || fail "the $who's exit code was $status, expected 3"
    local lines
    lines=$(grep -c "^Lost the connection to the display $OWN_DISPLAY: its X server went away; the game ends.$" \
        "$console") || true
    [ "$lines" -eq 1 ] || fail "the $who printed $lines lines naming its lost display $OWN_DISPLAY"
    grep -q "^This game's replay is saved as " "$console" || fail "the $who named no saved replay"
    local left
    left=$(pgrep -s "$session" -a) || true
    [ -z "$left" ] || fail "processes of the $who are left: $left"
}

# Alone: steering when the display goes.
write_sysconfig
export XDG_DATA_HOME="$WORK/data"
start_own_display
export DISPLAY=$OWN_DISPLAY
start_game
find_window
start_play alone-playing
[ "$found" -ge 50 ] || fail "the ship never showed"
xdotool keydown d
sleep 2
kill_display_and_expect_end game "$WORK/console.log"
verify_replays "$WORK"

# A host, with a joiner on its own X server: the host's display goes in
# the middle of shared play.
make_game_dirs
start_own_display
export DISPLAY=$OWN_DISPLAY
port=$(free_port)
start_host_playing "$port"
start_joiner "127.0.0.1:$port"
wait_for_line "$JOIN_DIR/console.log" "playing as the second player" 60
wait_for_line "$HOST_DIR/console.log" "A second player joined" 5
play_together 6 3
kill_display_and_expect_end host "$HOST_DIR/console.log"
grep -q "^Network game: " "$HOST_DIR/console.log" || network_fail "the host printed no figures"
# Told, the joiner knows at once; left to its timeout it would take 5 s and
# say so.
wait_for_line "$JOIN_DIR/console.log" "The host left the game." 3
[[ "$(<"$JOIN_DIR/console.log")" != *"made no progress for"* ]] ||
    network_fail "the joiner was not told the host left"
sleep 1
kill -0 "$JOIN_PID" 2>/dev/null || network_fail "the joiner did not play on"
verify_replays "$HOST_DIR"
DISPLAY=$JOIN_DISPLAY xdotool search --sync --onlyvisible --name '^Corvantis$' windowfocus --sync \
    key F10 >/dev/null 2>&1 || true
expect_joiner_quit
verify_replays "$JOIN_DIR"
echo "PASS"
