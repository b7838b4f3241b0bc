# Shared by the end-to-end scripts: runs the built game in a scratch directory
# on an X display of its own (a private Xvfb) and
# drives it with xdotool. Sourced with the script's arguments: run dir, build dir.
set -euo pipefail

RUN_DIR=$(cd "$1" && pwd)
BUILD_DIR=$(cd "$2" && pwd)

# Each script gets an X server of its own, even when the test run has one:
# windowed tests running beside it would take the focus and cover the game's
# window on a shared display.
if [ -z "${CORVANTIS_E2E_X:-}" ]; then
    export CORVANTIS_E2E_X=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# No session bus for libdbus to fork a launcher for (see scripts/test).
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/corvantis-test-bus}"

WORK=$(mktemp -d)
# The player's own settings live here, not in the config folder of whoever
# runs the tests: a game started by a script reads and writes only this.
export XDG_CONFIG_HOME="$WORK/player-config"
USER_SETTINGS="$XDG_CONFIG_HOME/corvantis/sysconfig.ini"
GAME_PID=""
WINDOW=""
# The game keeps the best run in the player's data folder: one of the test's
# own, never the home of whoever runs the tests.
export XDG_DATA_HOME="$WORK/xdg-data"

cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -9 "$GAME_PID" 2>/dev/null || true
    fi
    local ns
    for ns in "${NETNS_MADE[@]}"; do
        ip netns del "$ns" 2>/dev/null || true
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

# The network namespaces this test made, deleted as it ends.
NETNS_MADE=()

# Makes the network namespaces $1 and $2 (names with this test's own mark),
# their loopbacks up, joined by a veth pair: $3 in $1 at 192.0.2.1/24 and $4
# in $2 at 192.0.2.2/24, addresses of the range kept for documentation, so
# that what the test sends, broadcasts included, never leaves the pair.
# Skips the test (77) where namespaces cannot be made.
make_netns_pair() {
    if ! command -v ip >/dev/null; then
        echo "SKIP: no ip command to make network namespaces with (Debian's iproute2)"
        exit 77
    fi
    if ! ip netns add "$1" 2>/dev/null; then
        echo "SKIP: making a network namespace needs root (ip netns add was refused)"
        exit 77
    fi
    NETNS_MADE+=("$1")
    ip netns add "$2"
    NETNS_MADE+=("$2")
    ip -n "$1" link set lo up
    ip -n "$2" link set lo up
    ip link add "$3" netns "$1" type veth peer name "$4" netns "$2"
    ip -n "$1" addr add 192.0.2.1/24 brd 192.0.2.255 dev "$3"
    ip -n "$2" addr add 192.0.2.2/24 brd 192.0.2.255 dev "$4"
    ip -n "$1" link set "$3" up
    ip -n "$2" link set "$4" up
}

fail() {
    echo "FAIL: $*"
    # CORVANTIS_E2E_KEEP names a folder that keeps the captured pictures.
    if [ -n "${CORVANTIS_E2E_KEEP:-}" ]; then
        mkdir -p "$CORVANTIS_E2E_KEEP" && cp "$WORK"/*.png "$CORVANTIS_E2E_KEEP"/ 2>/dev/null || true
    fi
    if [ -f "$WORK/console.log" ]; then
        sed 's/^/  console: /' "$WORK/console.log"
    fi
    exit 1
}

# A digest or replay that disagrees is never a matter of timing: written
# down where the test command asks (scripts/test), so that a second try of a
# driven script cannot hide it. The caller fails as well.
note_disagreement() {
    if [ -n "${CORVANTIS_E2E_DISAGREEMENTS:-}" ]; then
        echo "e2e.$(basename "$0" .sh): $*" >>"$CORVANTIS_E2E_DISAGREEMENTS"
    fi
    return 0
}

# The default settings with the window made small for the software renderer
# (320 x 240 unless a width and height are given), beside links to the rest of
# the default game (content settings, data archive, sounds and music), which
# the game opens from its working directory.
write_sysconfig() {
    local width=${1:-320} height=${2:-240}
    # A hosting game asks no router: that would multicast on the machine's own
    # network (tests/e2e/upnp.sh asks one in namespaces of its own).
    sed -e "s/^width=.*/width=$width/" -e "s/^height=.*/height=$height/" -e 's/^samples=.*/samples=0/' \
        -e 's/^upnp=.*/upnp=0/' "$RUN_DIR/sysconfig.ini" >"$WORK/sysconfig.ini"
    local item
    for item in config.ini particle.ini data.zip sounds music; do
        ln -s "$RUN_DIR/$item" "$WORK/$item"
    done
}

# A sanitizer build of the game runs here with the address and undefined-
# behaviour checks but without the leak check: Mesa's driver keeps two small
# blocks from its first vertex-array draw and is unloaded when the display
# closes, so LeakSanitizer reports them with no module or function a
# suppression could name. The leak check of our code runs in the windowed
# tests and in the soak, which plays the whole game from start-up to
# shut-down in one test process.
GAME_ENV=()
# The linkage is read whole before it is searched: under pipefail, a
# `grep -q` that stops at its first match can kill its writer with SIGPIPE
# and fail the test at random.
if [[ "$(ldd "$RUN_DIR/corvantis")" == *libasan* ]]; then
    GAME_ENV=(env "ASAN_OPTIONS=detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}")
fi

start_game() {
    (cd "$WORK" && exec "${GAME_ENV[@]}" "$RUN_DIR/corvantis" >console.log 2>&1) &
    GAME_PID=$!
}

# Prints the name of the first screenshot in the work folder, or nothing.
first_screenshot() {
    local shots=("$WORK"/vantore-*.png)
    [ -e "${shots[0]}" ] && basename "${shots[0]}"
    return 0
}

# Waits for the game's own window named exactly "Corvantis"; sets WINDOW.
find_window() {
    local windows
    windows=$(timeout 30 xdotool search --sync --all --onlyvisible --pid "$GAME_PID" \
        --name '^Corvantis$' 2>/dev/null) || true
    WINDOW=${windows%%$'\n'*}
    [ -n "$WINDOW" ] || fail "no visible window named Corvantis"
    local name
    name=$(xdotool getwindowname "$WINDOW")
    [ "$name" = "Corvantis" ] || fail "window is named '$name'"
}

# Waits up to $1 seconds for the game to end and checks its exit code is $2.
expect_exit() {
    local seconds=$1 expected=$2 status=0
    for ((i = 0; i < seconds * 10; i++)); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$GAME_PID" 2>/dev/null; then
        fail "the game still runs after ${seconds}s"
    fi
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" -eq "$expected" ] || fail "exit code $status, expected $expected"
}

# The game reads keys only from the X server's input queue (keys sent to the
# window directly are ignored), so the key goes to the focused window. Other
# tests may open windows on the same display and take the focus meanwhile.
send_key() {
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    xdotool key --clearmodifiers "$1"
}

# Sends the key, focusing the game again each time, until the game has ended
# (at most $2 tries, a second apart).
send_key_until_exit() {
    local key=$1 tries=$2
    for ((try = 0; try < tries; try++)); do
        kill -0 "$GAME_PID" 2>/dev/null || return 0
        send_key "$key"
        for ((i = 0; i < 10; i++)); do
            kill -0 "$GAME_PID" 2>/dev/null || return 0
            sleep 0.1
        done
    done
}

send_close_request() {
    "$BUILD_DIR/tests/tools/send_close_request" "$WINDOW" || fail "close request not sent"
}

# A picture of the game's window, as the X server shows it.
# The window may be gone for a moment (made anew when full screen is switched),
# and on a loaded machine the X server may be slow to let import grab it: a
# failed capture looks for the game's window again and tries once more, a few
# times, and no capture may hang the test.
capture() {
    local try windows
    for ((try = 0; try < 5; try++)); do
        timeout 30 import -window "$WINDOW" "$WORK/$1.png" 2>/dev/null && return 0
        windows=$(xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^Corvantis$' \
            2>/dev/null) || true
        [ -z "$windows" ] || WINDOW=${windows%%$'\n'*}
        sleep 0.5
    done
    fail "could not capture the window"
}

# Measures a captured picture: picture.py with the picture's path (see there).
measure() {
    local command=$1 name=$2
    shift 2
    python3 "$(dirname "${BASH_SOURCE[0]}")/picture.py" "$command" "$WORK/$name.png" "$@"
}

# The menu: the bright title across the top, the yellow call to start below
# (once the game has loaded its pictures and faded the menu in). Waits up to
# ten seconds for both and leaves their pixel counts in title and call; the
# picture is menu.png.
wait_for_menu() {
    for ((try = 0; try < 20; try++)); do
        sleep 0.5
        capture menu
        read -r title call < <(measure query menu count:cyan:0.05,0.1,0.95,0.35 \
            count:yellow:0,0.9,1,1 | paste -sd ' ')
        [ "$title" -ge 1000 ] && [ "$call" -ge 200 ] && break
    done
}

# The play field of the window's pictures: inside the head-up frame.
FIELD=0.05,0.15,0.95,0.9

# From the menu into play: the pause key, then up to eight seconds for the
# menu's call to start to go and the ship to show whole (its light cyan lines
# inside the field); the menu fades out over about 34 frames, which a loaded
# machine may take seconds to draw. A key the window system took away (focus)
# is sent again, once the menu has been seen whole for a few tries. Leaves
# call, SHIP_X, SHIP_Y and found; the picture is $1.png.
start_play() {
    local name=$1 try
    send_key Escape
    for ((try = 0; try < 16; try++)); do
        sleep 0.5
        [ "$try" -eq 6 ] && [ "$call" -ge 200 ] && send_key Escape
        capture "$name"
        read -r call SHIP_X SHIP_Y found < <(measure query "$name" count:yellow:0,0.9,1,1 \
            "centroid:cyan:$FIELD" | paste -sd ' ')
        [ "$call" -lt 20 ] && [ "$found" -ge 50 ] && break
    done
}

# The settings screen: Tab on the menu opens it; the title "SETTINGS" across
# the top of its panel (light cyan where the menu has none) shows it is open.
# Waits up to ten seconds; the picture is settings.png.
open_settings() {
    local shown=0
    for ((try = 0; try < 20; try++)); do
        [ $((try % 6)) -eq 0 ] && send_key Tab
        sleep 0.5
        capture settings
        shown=$(measure count settings cyan 0.38 0.07 0.62 0.13)
        [ "$shown" -ge 150 ] && return 0
    done
    fail "the settings screen did not open ($shown cyan pixels in its title)"
}

# Waits up to ten seconds for the player's settings file to hold the line $1.
wait_for_user_setting() {
    for ((try = 0; try < 40; try++)); do
        if [ -f "$USER_SETTINGS" ] && [[ $'\n'"$(<"$USER_SETTINGS")"$'\n' == *$'\n'"$1"$'\n'* ]]; then
            return 0
        fi
        sleep 0.25
    done
    fail "the player's settings file never held '$1': $(cat "$USER_SETTINGS" 2>/dev/null)"
}

# The lines of the player's settings file that are neither comments nor blank.
user_setting_lines() {
    local line lines=()
    while IFS= read -r line; do
        [ -n "$line" ] && [ "${line:0:1}" != ";" ] && lines+=("$line")
    done <"$USER_SETTINGS"
    printf '%s\n' "${lines[@]}"
}
