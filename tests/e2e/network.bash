# Shared by the network game's end-to-end scripts: a host and a joiner, two
# real game processes on this machine's loopback, each with an X display of
# its own (the host on the scripts' display, the joiner on a second Xvfb),
# both driven by seeded scripted input through xdotool. Sourced after
# game.bash.

HOST_DIR="$WORK/host"
JOIN_DIR="$WORK/joiner"
JOIN_PID=""
JOIN_X_PID=""
JOIN_DISPLAY=""
RELAY_PID=""
HOST_DISPLAY=$DISPLAY

network_cleanup() {
    local pid
    for pid in "$JOIN_PID" "$RELAY_PID" "$JOIN_X_PID"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
    cleanup
}
trap network_cleanup EXIT

# Both consoles go with a failure, not only the host's.
network_fail() {
    [ -f "$JOIN_DIR/console.log" ] && sed 's/^/  joiner: /' "$JOIN_DIR/console.log"
    fail "$@"
}

# A free UDP port on loopback.
free_port() {
    python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The two games' folders: the default settings with small windows, and each
# its own player's folders (the replays go there).
make_game_dirs() {
    [ -f "$WORK/sysconfig.ini" ] || write_sysconfig 320 240
    local dir item
    for dir in "$HOST_DIR" "$JOIN_DIR"; do
        mkdir -p "$dir"
        cp "$WORK/sysconfig.ini" "$dir/"
        for item in config.ini particle.ini data.zip sounds music; do
            ln -s "$RUN_DIR/$item" "$dir/$item"
        done
    done
}

start_host() {
    (cd "$HOST_DIR" && XDG_DATA_HOME="$HOST_DIR/data" XDG_CONFIG_HOME="$HOST_DIR/config" \
        exec "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --host "$1" >console.log 2>&1) &
    GAME_PID=$!
    # The shared helpers capture and read the host's window from $WORK.
    ln -sf "$HOST_DIR/console.log" "$WORK/console.log"
}

# Ends the joiner's X server, if one runs.
stop_joiner_display() {
    if [ -n "$JOIN_X_PID" ] && kill -0 "$JOIN_X_PID" 2>/dev/null; then
        kill "$JOIN_X_PID" 2>/dev/null || true
        wait "$JOIN_X_PID" 2>/dev/null || true
    fi
    JOIN_X_PID=""
}

# A virtual X server of its own for the $1 (a name for its file and the
# failure): its pid in XVFB_PID, its display in XVFB_DISPLAY.
start_xvfb() {
    local fd_file="$WORK/$1-display"
    rm -f "$fd_file"
    Xvfb -displayfd 1 -screen 0 640x480x24 -nolisten tcp >"$fd_file" 2>/dev/null &
    XVFB_PID=$!
    for ((i = 0; i < 300; i++)); do
        [ -s "$fd_file" ] && break
        sleep 0.1
    done
    [ -s "$fd_file" ] || network_fail "the $1's X server did not start"
    XVFB_DISPLAY=":$(<"$fd_file")"
}

# The joiner on a display of its own, joining $1 with the code $2 (the
# host's by default): keys go to the focused window, and each game must
# keep its focus while both are driven at once.
start_joiner() {
    stop_joiner_display
    start_xvfb joiner
    JOIN_X_PID=$XVFB_PID
    JOIN_DISPLAY=$XVFB_DISPLAY
    (cd "$JOIN_DIR" && DISPLAY=$JOIN_DISPLAY XDG_DATA_HOME="$JOIN_DIR/data" \
        XDG_CONFIG_HOME="$JOIN_DIR/config" \
        exec "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --join "$1" --code "${2:-$HOST_CODE}" \
        >console.log 2>&1) &
    JOIN_PID=$!
}

# The host listening on port $1, its window found and its game begun.
start_host_playing() {
    start_host "$1"
    find_window
    wait_for_line "$HOST_DIR/console.log" "Hosting a network game on UDP port $1" 20
    read_host_code
    start_play host-playing
    [ "$found" -ge 50 ] || network_fail "the host's ship never showed"
}

# The invitation code the host's console shows, in HOST_CODE.
read_host_code() {
    HOST_CODE=$(sed -nE 's/.*with the invitation code ([0-9A-Z]{3}-[0-9A-Z]{3}).*/\1/p' \
        "$HOST_DIR/console.log" | tail -n 1)
    [ -n "$HOST_CODE" ] || network_fail "the host showed no invitation code"
}

# Waits up to $3 seconds for the console $1 to hold a line containing $2.
wait_for_line() {
    local console=$1 text=$2 seconds=$3
    for ((i = 0; i < seconds * 10; i++)); do
        # grep, not a pattern over the whole file read into bash: the
        # console grows to megabytes of trace lines, which bash took a good
        # part of a second to search on a loaded machine, and the killed
        # player's time is measured through this wait.
        [ -f "$console" ] && grep -qF -- "$text" "$console" && return 0
        sleep 0.1
    done
    network_fail "no line with '$text' in $console after ${seconds}s"
}

# The line of console $1 that contains $2, or nothing.
line_with() {
    local line
    while IFS= read -r line; do
        if [[ "$line" == *"$2"* ]]; then
            printf '%s\n' "$line"
            return 0
        fi
    done <"$1"
    return 0
}

# $1 seconds of seeded play on both games at once: each half second every
# player changes its movement key, moves its pointer and fires or not. The
# joiner's keys are added to JOIN_KEYS, one letter each.
JOIN_KEYS=""
play_together() {
    local seconds=$1 seed=$2 keys=(w a s d) held_host="" held_join="" tick
    RANDOM=$seed
    DISPLAY=$JOIN_DISPLAY xdotool search --sync --onlyvisible --name '^Corvantis$' \
        windowfocus --sync >/dev/null 2>&1 || true
    for ((tick = 0; tick < seconds * 2; tick++)); do
        kill -0 "$GAME_PID" 2>/dev/null || network_fail "the host ended during play"
        kill -0 "$JOIN_PID" 2>/dev/null || network_fail "the joiner ended during play"
        local host_key=${keys[RANDOM % 4]} join_key=${keys[RANDOM % 4]}
        local hx=$((RANDOM % 300 + 10)) hy=$((RANDOM % 200 + 20))
        local jx=$((RANDOM % 300 + 10)) jy=$((RANDOM % 200 + 20))
        local host_fire=$((RANDOM % 3)) join_fire=$((RANDOM % 3))
        xdotool ${held_host:+keyup $held_host} keydown "$host_key" mousemove "$hx" "$hy" \
            $([ "$host_fire" -eq 0 ] && echo mousedown 1) \
            $([ "$host_fire" -ne 0 ] && echo mouseup 1) 2>/dev/null || true
        DISPLAY=$JOIN_DISPLAY xdotool ${held_join:+keyup $held_join} keydown "$join_key" \
            mousemove "$jx" "$jy" \
            $([ "$join_fire" -eq 0 ] && echo mousedown 3) \
            $([ "$join_fire" -ne 0 ] && echo mouseup 3) 2>/dev/null || true
        held_host=$host_key
        held_join=$join_key
        JOIN_KEYS+=$join_key
        sleep 0.5
    done
    xdotool keyup "$held_host" mouseup 1 2>/dev/null || true
    DISPLAY=$JOIN_DISPLAY xdotool keyup "$held_join" mouseup 3 2>/dev/null || true
}

# The joiner, told to quit, has quit within 20 seconds, and with success.
expect_joiner_quit() {
    for ((i = 0; i < 200; i++)); do
        kill -0 "$JOIN_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$JOIN_PID" 2>/dev/null && network_fail "the joiner did not quit"
    wait "$JOIN_PID" || network_fail "the joiner's exit code was $?"
    JOIN_PID=""
}

# The side killed at $1 (date +%s.%N), the $2, is noticed by the other, the
# $3, whose console $4 says $5 within 8 seconds: the timeout and a margin.
expect_killed_noticed() {
    local killed_at=$1 killed=$2 other=$3 gone
    wait_for_line "$4" "$5" 15
    gone=$(python3 -c "import time; print(f'{time.time() - $killed_at:.1f}')")
    echo "the killed $killed's ship left the $other's game after ${gone}s"
    python3 -c "import sys; sys.exit(0 if $gone <= 10.0 else 1)" ||
        network_fail "the killed $killed was noticed only after ${gone}s"
}

# The figures line a side prints when its network game ends, checked: steps
# were shared, digests compared, and no digest differed.
check_figures() {
    local console=$1 side=$2 least_steps=$3 figures
    figures=$(line_with "$console" "Network game:")
    [ -n "$figures" ] || network_fail "the $side printed no figures"
    echo "$side: $figures"
    if [[ "$(<"$console")" == *"out of step"* ]]; then
        note_disagreement "the $side went out of step"
        network_fail "the $side went out of step"
    fi
    local steps digests
    steps=$(sed -E 's/.*Network game: ([0-9]+) steps shared.*/\1/' <<<"$figures")
    digests=$(sed -E 's/.* ([0-9]+) digests compared.*/\1/' <<<"$figures")
    [ "$steps" -ge "$least_steps" ] || network_fail "the $side shared only $steps steps"
    # One digest every 60 steps, both ways; the last may be in flight.
    [ "$digests" -ge $((steps / 60 - 2)) ] ||
        network_fail "the $side compared $digests digests over $steps steps"
}

# Every replay of the game in folder $1 verifies, under its rules: the ten
# kept, and the saves of desyncs beside them.
verify_replays() {
    local replay output
    local replays=("$1"/data/corvantis/replays/*.cvreplay)
    [ -f "${replays[0]}" ] || network_fail "no replay in $1/data"
    local desyncs=("$1"/data/corvantis/replays/desync/*.cvreplay)
    [ ! -f "${desyncs[0]}" ] || replays+=("${desyncs[@]}")
    for replay in "${replays[@]}"; do
        if ! output=$(cd "$1" && "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --verify "$replay" 2>&1); then
            note_disagreement "$(basename "$replay") does not verify"
            network_fail "$replay does not verify: $output"
        fi
        echo "verified $(basename "$replay"): $(line_with <(echo "$output") "final digest")"
    done
}

# The UDP relay between the joiner and the host: $1 ms of delay each way,
# $2 ms of jitter, $3 % loss, seeded. Sets RELAY_PORT; its report goes to
# $WORK/relay.log when it is stopped.
start_relay() {
    rm -f "$WORK/relay.log"
    "$BUILD_DIR/tests/tools/udp_relay" --listen 0 --to "127.0.0.1:$HOST_PORT" --delay "$1" \
        --jitter "$2" --loss "$3" --seed 5 >"$WORK/relay.log" 2>&1 &
    RELAY_PID=$!
    for ((i = 0; i < 100; i++)); do
        [[ -s "$WORK/relay.log" && "$(<"$WORK/relay.log")" == *"listening on"* ]] && break
        sleep 0.1
    done
    local line
    line=$(line_with "$WORK/relay.log" "listening on")
    [ -n "$line" ] || network_fail "the relay did not start"
    RELAY_PORT=${line##*:}
}

stop_relay() {
    kill -TERM "$RELAY_PID" 2>/dev/null || true
    wait "$RELAY_PID" 2>/dev/null || true
    RELAY_PID=""
    sed 's/^/relay report: /' "$WORK/relay.log"
}

# The newest replay in the game folder $1.
newest_replay() {
    local newest
    newest=$(ls -t "$1"/data/corvantis/replays/*.cvreplay 2>/dev/null) || true
    newest=${newest%%$'\n'*}
    [ -n "$newest" ] || network_fail "no replay in $1/data"
    printf '%s\n' "$newest"
}

# The second ship moved as the joiner's keys said, by the replay $1 (the
# host's and the joiner's both record its controls): the ways it moved, one
# letter a run, are the keys pressed, a key pressed twice running one letter.
check_joiner_steered() {
    local pressed moved
    pressed=$(tr -s 'wasd' <<<"$JOIN_KEYS")
    moved=$("$BUILD_DIR/tests/tools/replay_controls" "$1" 2) ||
        network_fail "cannot read the second player's controls in $1"
    echo "the joiner pressed ${#pressed} keys in turn; $(basename "$1"): the second ship $(sed -n 2p <<<"$moved")"
    [ -n "$pressed" ] || network_fail "the joiner pressed no keys"
    [ "${moved%%$'\n'*}" = "$pressed" ] ||
        network_fail "the second ship in $(basename "$1") moved '${moved%%$'\n'*}' for the keys '$pressed'"
}

# Where the joiner's ship is drawn on its display, "x y pixels": the green of
# the second ship (the ship the joiner steers keeps its colours alone).
joiner_ship_at() {
    DISPLAY=$JOIN_DISPLAY timeout 30 import -window root "$WORK/joiner-$1.png" 2>/dev/null ||
        network_fail "the joiner's display could not be captured"
    python3 "$(dirname "${BASH_SOURCE[0]}")/picture.py" centroid "$WORK/joiner-$1.png" green 0 0 1 1
}

# The joiner's ship, held to the key $1 (w, a, s or d), moved that way on its
# screen by at least 5 pixels within 4 s of holding it (a loaded machine
# draws few frames a second, and the ship may still be coasting the other way
# from the key before). With no key given, the one away from the middle
# (where the black hole pulls and swallows), across if there is room before
# the wall, else up or down, else in; the key pressed is left in MOVED_KEY.
expect_joiner_moves() {
    local key=${1:-} x0 y0 n0 x1 y1 n1 moved
    read -r x0 y0 n0 < <(joiner_ship_at "before-${key:-first}")
    [ "${n0:-0}" -ge 20 ] || network_fail "the joiner's ship was not found on its screen"
    if [ -z "$key" ]; then
        # The 320 x 240 window in the middle of the joiner's 640 x 480 display.
        if [ "$x0" -ge 320 ] && [ "$x0" -le 410 ]; then
            key=d
        elif [ "$x0" -lt 320 ] && [ "$x0" -ge 230 ]; then
            key=a
        elif [ "$y0" -ge 240 ] && [ "$y0" -le 300 ]; then
            key=s
        elif [ "$y0" -lt 240 ] && [ "$y0" -ge 180 ]; then
            key=w
        else
            key=d
            [ "$x0" -lt 320 ] || key=a
        fi
    fi
    local held_from=$SECONDS
    DISPLAY=$JOIN_DISPLAY xdotool keydown "$key"
    while :; do
        sleep 0.3
        read -r x1 y1 n1 < <(joiner_ship_at "after-$key")
        [ "${n1:-0}" -ge 20 ] || break
        case $key in
        d) moved=$((x1 - x0)) ;;
        a) moved=$((x0 - x1)) ;;
        s) moved=$((y1 - y0)) ;;
        *) moved=$((y0 - y1)) ;;
        esac
        [ "$moved" -lt 5 ] && [ $((SECONDS - held_from)) -lt 4 ] || break
    done
    DISPLAY=$JOIN_DISPLAY xdotool keyup "$key"
    echo "the joiner's ship, held to '$key' for $((SECONDS - held_from)) s: from ($x0, $y0) to ($x1, $y1)"
    [ "${n1:-0}" -ge 20 ] || network_fail "the joiner's ship was gone after '$key'"
    [ "$moved" -ge 5 ] || network_fail "the joiner's ship moved $moved pixels the way of '$key'"
    MOVED_KEY=$key
}

# The host paused and unpaused, and held slow motion, in the middle of a
# shared game: $1 seconds of each.
host_pauses_and_slows() {
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    xdotool key Escape
    sleep "$1"
    xdotool key Escape
    xdotool keydown Shift_L
    sleep "$1"
    xdotool keyup Shift_L
}

# The replay $1 holds the host's pause and its resuming ($2 toggles of the
# menu at least, the start of play counted) and steps of slow motion.
check_host_keys() {
    local line toggles slow
    line=$("$BUILD_DIR/tests/tools/replay_controls" "$1" 1 | tail -n 1) ||
        network_fail "cannot read the controls in $1"
    echo "$(basename "$1"): $line"
    toggles=$(sed -E 's/^menu toggled ([0-9]+) times.*/\1/' <<<"$line")
    slow=$(sed -E 's/.*slow motion over ([0-9]+) steps$/\1/' <<<"$line")
    [ "$toggles" -ge "$2" ] || network_fail "$(basename "$1") holds $toggles toggles of the menu"
    [ "$slow" -gt 0 ] || network_fail "$(basename "$1") holds no slow motion"
}

# Each sound of the game in folder $1 (console $1/console.log) came once: the
# sounds its steps started, less those stopped because a correction undid
# their steps, are the sounds its replay's confirmed steps start when
# checked.
check_sounds_once() {
    local live checked started undone expected replay
    live=$(line_with "$1/console.log" "The last game's steps:")
    [ -n "$live" ] || network_fail "no count of sounds in $1/console.log"
    replay=$(newest_replay "$1")
    checked=$(cd "$1" && "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --verify "$replay" 2>&1 |
        grep "The game's steps:") || network_fail "$(basename "$replay") gave no count of sounds"
    started=$(sed -E 's/.*: ([0-9]+) sounds started.*/\1/' <<<"$live")
    undone=$(sed -E 's/.* ([0-9]+) stopped as undone.*/\1/' <<<"$live")
    expected=$(sed -E 's/.*: ([0-9]+) sounds started.*/\1/' <<<"$checked")
    echo "$(basename "$1"): $live; its replay: $checked"
    [ $((started - undone)) -eq "$expected" ] ||
        network_fail "$(basename "$1") heard $started - $undone sounds where its replay starts $expected"
}

# The steps the consoles $@ ran again to put right a guess of the other
# side's input, all told (each sharing's figures line counted).
steps_run_again() {
    cat "$@" | sed -nE 's/^Rolled back: .* ([0-9]+) steps run again .*/\1/p' |
        awk '{ total += $1 } END { print total + 0 }'
}
