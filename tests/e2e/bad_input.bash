# Shared by the bad-input scripts: each case runs the real game in a folder of
# its own holding the default game with one thing broken, and checks what the
# game printed and how it ended. Sourced after game.bash.
#
#   check_case <label> <ending> <setup command> [expectation]...
#
# <ending> is "plays" (the game starts, the pause key starts play, the mouse
# fires, the arena shows with no blank white rectangle where a picture could
# not be had, and the quit key ends it with exit code 0) or "fatal" (the game ends
# by itself with exit code 1). Expectations are "once:<regex>" for a line
# that must be printed exactly once and "any:<regex>" for lines that may be
# printed any number of times. Every other line must be one of the lines the
# game prints in normal play (texture releases, the health items' trace).

CASES_ROOT=$WORK
CASE=""
CASE_COUNT=0
# "<width> <height>" makes the next case that plays check its window's size.
EXPECT_WINDOW_SIZE=""

# What the default game prints in play, whatever its content (and on its
# first start, before any run has been recorded).
NORMAL_LINES=(
    '^OrbTexture .* destroyed\.$'
    '^Trying to drop health item$'
    '^(Health)?Item::(configure|setSize|setTexture|doEffect)\(.*\)$'
    '^collision$'
    '^No best run yet: .*/corvantis/best-run$'
)

# The default game in $WORK: the settings, archive, sounds and music of the run
# directory as links (folders as real folders of links), so that a case
# breaks its own copy by replacing or removing a link, never the original;
# and sysconfig.ini with a small window for the software renderer.
write_default_game() {
    local item
    for item in config.ini particle.ini data.zip; do
        ln -s "$RUN_DIR/$item" "$WORK/$item"
    done
    for item in data sounds music; do
        cp -rs "$RUN_DIR/$item" "$WORK/$item"
    done
    sed -e 's/^width=.*/width=320/' -e 's/^height=.*/height=240/' -e 's/^samples=.*/samples=0/' \
        "$RUN_DIR/sysconfig.ini" >"$WORK/sysconfig.ini"
}

# replace <file> <command...>: the file becomes what the command writes.
replace() {
    local file=$WORK/$1
    shift
    "$@" >"$file.new"
    mv -f "$file.new" "$file"
}

# random_bytes <count> <seed>: the same bytes for the same seed.
random_bytes() {
    python3 -c 'import random, sys
r = random.Random(int(sys.argv[2]))
sys.stdout.buffer.write(bytes(r.getrandbits(8) for _ in range(int(sys.argv[1]))))' "$1" "$2"
}

# first_bytes <count> <file of the run directory>
first_bytes() {
    head -c "$1" "$RUN_DIR/$2"
}

# Starts play, fires for a moment and lets the first raider arrive (four
# seconds into play), then quits.
play_then_quit() {
    find_window
    if [ -n "$EXPECT_WINDOW_SIZE" ]; then
        local size
        size=$(xdotool getwindowgeometry --shell "$WINDOW" |
            awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}')
        [ "$size" = "$EXPECT_WINDOW_SIZE" ] || fail "window $size, expected $EXPECT_WINDOW_SIZE"
        EXPECT_WINDOW_SIZE=""
    fi
    sleep 1
    send_key Escape
    xdotool mousemove --window "$WINDOW" 10 10 mousedown 1
    sleep 5
    check_arena_shows
    xdotool mouseup 1
    send_key_until_exit F10 5
    expect_exit 10 0
}

# The arena's art is coloured: light colourless pixels (the stars) make
# about 0.2 % of the picture. A picture drawn as an untextured quad (a frame
# over the whole view, a square in place of a ship) makes 2 % or more.
check_arena_shows() {
    capture play
    local plain width height
    plain=$(measure count play plain 0 0 1 1)
    read -r width height <<<"$(measure size play)"
    ((plain * 1000 < width * height * 6)) ||
        fail "$plain of ${width}x$height pixels are plain, as of a blank quad over the arena"
}

expect_fatal_end() {
    expect_exit 30 1
}

# Every "once" expectation matches exactly one line; every line matches an
# expectation or a normal line.
check_console() {
    local log=$WORK/console.log expectation kind regex count line known
    local -a allowed=("${NORMAL_LINES[@]}")
    for expectation in "$@"; do
        kind=${expectation%%:*}
        regex=${expectation#*:}
        allowed+=("$regex")
        if [ "$kind" = once ]; then
            count=$(grep -cE -- "$regex" "$log" || true)
            [ "$count" -eq 1 ] || fail "$count lines match '$regex', expected one"
        fi
    done
    while IFS= read -r line; do
        known=no
        for regex in "${allowed[@]}"; do
            if grep -qE -- "$regex" <<<"$line"; then
                known=yes
                break
            fi
        done
        [ "$known" = yes ] || fail "unexpected console line: '$line'"
    done <"$log"
}

check_case() {
    CASE=$1
    local ending=$2 setup=$3
    shift 3
    echo "case: $CASE"
    WORK=$CASES_ROOT/case-$((++CASE_COUNT))
    mkdir -p "$WORK"
    write_default_game
    (cd "$WORK" && eval "$setup") || fail "setting up: $setup"
    start_game
    case $ending in
    plays) play_then_quit ;;
    fatal) expect_fatal_end ;;
    *) fail "unknown ending $ending" ;;
    esac
    check_console "$@"
    rm -rf "$WORK"
}
