#!/usr/bin/env bash
# Playing together from the menu, as a player does, with nothing on the
# command line: two games, each on an X server of its own and in a network
# namespace of its own, the two namespaces joined by a veth pair of the
# range kept for documentation (the host 192.0.2.1, the joiner 192.0.2.2),
# so that the joiner's broadcast query stays between them. The host opens
# Play together (F4) and hosts (Enter); the joiner opens it, goes to Join,
# finds the host in the list of games on the local network, takes it, types
# the code the host's console shows and joins. They play together, the
# joiner quits, and both replays verify. A second joiner types the host's
# address instead of taking it from the list. Skipped (77) where namespaces
# cannot be made.
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/network.bash"

ns_host="corvantis-together-host-$$"
ns_join="corvantis-together-join-$$"
make_netns_pair "$ns_host" "$ns_join" "togh$$" "togj$$"

PLAY_SECONDS=${CORVANTIS_NET_SECONDS:-60}
make_game_dirs

# The keys $2... sent to the joiner's window on its display, one at a time.
joiner_keys() {
    DISPLAY=$JOIN_DISPLAY xdotool search --sync --onlyvisible --name '^Corvantis$' \
        windowfocus --sync >/dev/null 2>&1 || true
    DISPLAY=$JOIN_DISPLAY xdotool key --delay 150 "$@"
}

# A game with no arguments, in the joiner's namespace on a display of its own.
start_plain_joiner() {
    stop_joiner_display
    start_xvfb joiner
    JOIN_X_PID=$XVFB_PID
    JOIN_DISPLAY=$XVFB_DISPLAY
    rm -f "$JOIN_DIR/console.log"
    (cd "$JOIN_DIR" && DISPLAY=$JOIN_DISPLAY XDG_DATA_HOME="$JOIN_DIR/data" \
        XDG_CONFIG_HOME="$JOIN_DIR/config" \
        exec ip netns exec "$ns_join" "${GAME_ENV[@]}" "$RUN_DIR/corvantis" >console.log 2>&1) &
    JOIN_PID=$!
    DISPLAY=$JOIN_DISPLAY timeout 30 xdotool search --sync --onlyvisible --name '^Corvantis$' \
        >/dev/null 2>&1 || network_fail "the joiner's window did not show"
    sleep 2 # the menu fades in
}

# The joiner, from its menu to the Join page; then what $@ types there.
joiner_opens_join_page() {
    joiner_keys F4
    sleep 1
    joiner_keys Down Return
}

# The joiner's code, typed and sent; then it plays as the second player.
joiner_gives_code() {
    DISPLAY=$JOIN_DISPLAY xdotool type --delay 120 "$HOST_CODE"
    joiner_keys Return
    wait_for_line "$JOIN_DIR/console.log" "playing as the second player" 60
    wait_for_line "$HOST_DIR/console.log" "A second player joined" 10
}

# The host: no arguments, its window on the scripts' display; from the menu,
# Play together and Host.
(cd "$HOST_DIR" && XDG_DATA_HOME="$HOST_DIR/data" XDG_CONFIG_HOME="$HOST_DIR/config" \
    exec ip netns exec "$ns_host" "${GAME_ENV[@]}" "$RUN_DIR/corvantis" >console.log 2>&1) &
GAME_PID=$!
ln -sf "$HOST_DIR/console.log" "$WORK/console.log"
find_window
wait_for_menu || true # its call to start is small in a small window
[ "$title" -ge 1000 ] || network_fail "the host's menu did not show"
send_key F4
sleep 1
send_key Return
wait_for_line "$HOST_DIR/console.log" "Hosting a network game on UDP port 47700" 20
read_host_code
echo "the host shows the code $HOST_CODE"

# The first joiner finds the game in the list and takes it.
start_plain_joiner
joiner_opens_join_page
wait_for_line "$JOIN_DIR/console.log" "Found a game on the local network:" 15
line_with "$JOIN_DIR/console.log" "Found a game on the local network:"
[[ "$(line_with "$JOIN_DIR/console.log" "Found a game")" == *"at 192.0.2.1:47700."* ]] ||
    network_fail "the list did not find the host at 192.0.2.1:47700"
joiner_keys Return
joiner_gives_code
# The host's Play together page closed as the friend came; it starts play.
start_play host-playing
[ "$found" -ge 50 ] || network_fail "the host's ship never showed"
play_together "$PLAY_SECONDS" 12
joiner_keys F10
expect_joiner_quit
wait_for_line "$HOST_DIR/console.log" "The second player left the game." 10
check_figures "$JOIN_DIR/console.log" joiner $((PLAY_SECONDS * 60 / 2))
verify_replays "$JOIN_DIR"
check_joiner_steered "$(newest_replay "$JOIN_DIR")"

# The second joiner types the address.
JOIN_KEYS=""
start_plain_joiner
joiner_opens_join_page
sleep 1
DISPLAY=$JOIN_DISPLAY xdotool type --delay 120 "192.0.2.1"
joiner_keys Return
joiner_gives_code
play_together 10 13
joiner_keys F10
expect_joiner_quit
wait_for_line "$HOST_DIR/console.log" "The second player left the game." 10
check_figures "$JOIN_DIR/console.log" joiner 300
verify_replays "$JOIN_DIR"

send_key_until_exit F10 5
expect_exit 10 0
verify_replays "$HOST_DIR"
echo "PASS: hosted and joined from the menu, by the list and by a typed address"
