#!/usr/bin/env bash
# How a run went, on the real game: with test content in which a ship's own
# bolts come back to destroy it, the first player's ship is destroyed soon
# after it opens fire; the results show on the head-up display and the best run is written
# to the player's data folder; the restart key brings the game back to its
# menu, now with the best run across the top, and the pause key starts the
# new game. A corrupt best-run file is one console line and the game plays.
#
# CORVANTIS_E2E_SHOTS names a folder that receives the pictures of the
# results and of the menu with the best run.
source "$(dirname "$0")/game.bash"

# The player's folders are the test's own.
export HOME="$WORK/home"
export XDG_DATA_HOME="$WORK/share"
mkdir -p "$HOME"
RECORD="$XDG_DATA_HOME/corvantis/best-run"

# The pictures for the documents are taken at 800 x 600; the test itself runs
# in a smaller window, which the software renderer keeps up with under load.
if [ -n "${CORVANTIS_E2E_SHOTS:-}" ]; then
    write_sysconfig 800 600
else
    write_sysconfig 640 480
fi
# Test content: the default game, with a first player's ship that three of
# its own bolts destroy, bolts that hurt the players' team and bounce off the
# walls for a long while, and raiders' shots that do no harm: firing at the
# nearest wall ends the run within seconds, however slowly the machine runs
# the game, and a ship that holds its fire lives on.
rm "$WORK/config.ini"
{
    cat "$RUN_DIR/config.ini"
    printf '\n[Player1]\nhitpoints=3\n'
    printf '[Normal Shot]\nhurts=1\nbounces=20\nttl=10\n'
    printf '[Enemy Normal Shot]\ndamage=0\n[Enemy Big Shot]\ndamage=0\n'
} >"$WORK/config.ini"

# Regions of the 800 x 600 window, as fractions: the results' title and last
# line (gold), and the best-run line across the top of the menu (gold too).
RESULTS_TITLE=0.22,0.68,0.54,0.72
RESULTS_FOOTER=0.22,0.93,0.58,0.965
MENU_BEST=0.2,0.01,0.8,0.07

# Sends the pause key and waits for the menu to fade out (its call to start
# gone), under load for up to half a minute. A key the window system took
# away is sent again once, when the menu still stands whole well after it.
start_play() {
    send_key Escape
    for ((try = 0; try < 40; try++)); do
        sleep 0.5
        capture "$1"
        read -r call < <(measure query "$1" count:yellow:0,0.9,1,1)
        [ "$call" -lt 20 ] && return 0
        [ "$try" -eq 16 ] && [ "$call" -ge 200 ] && send_key Escape
    done
    fail "the menu stays after the pause key ($call yellow pixels)"
}

# Waits for a whole ship of the first player in the field; its count in $ship.
wait_for_ship() {
    for ((try = 0; try < 10; try++)); do
        capture "$1"
        read -r ship < <(measure query "$1" "count:cyan:$FIELD")
        [ "$ship" -ge 50 ] && return 0
        sleep 0.5
    done
    fail "no ship in the field ($ship cyan pixels)"
}

start_game
find_window
wait_for_menu
[ "$call" -ge 200 ] || fail "no menu ($call yellow pixels)"
read -r gold < <(measure query menu "count:yellow:$MENU_BEST")
[ "$gold" -lt 20 ] || fail "a best run on the menu before any run ($gold gold pixels)"
[ "$(grep -cx "No best run yet: $RECORD" "$WORK/console.log" || true)" -eq 1 ] ||
    fail "no line about the missing best run"

# Play, firing at the wall to the left of the ship, at its start: the bolts
# come back at it.
read -r width height < <(xdotool getwindowgeometry --shell "$WINDOW" |
    awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}')
# (The button goes down once play runs: sending a key with --clearmodifiers
# lets go of held buttons.)
start_play play
xdotool mousemove --window "$WINDOW" 5 $((height * 35 / 80)) mousedown 1
for ((try = 0; try < 120; try++)); do
    [ -e "$RECORD" ] && break
    sleep 0.5
done
xdotool mouseup 1
[ -e "$RECORD" ] || fail "no best run written: the ship was not destroyed in a minute"
record=$(<"$RECORD")
grep -qx 'raiders=[0-9]*' <<<"$record" || fail "best run without raiders: $record"
grep -qx 'shots=[1-9][0-9]*' <<<"$record" || fail "best run without shots: $record"
seconds=$(sed -n 's/^seconds=//p' <<<"$record")
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0 else 1)" "$seconds" ||
    fail "the run lasted $seconds s"

for ((try = 0; try < 10; try++)); do
    capture results
    read -r title footer < <(measure query results "count:yellow:$RESULTS_TITLE" \
        "count:yellow:$RESULTS_FOOTER" | paste -sd ' ')
    [ "$title" -ge 150 ] && [ "$footer" -ge 150 ] && break
    sleep 0.5
done
[ "$title" -ge 150 ] && [ "$footer" -ge 150 ] ||
    fail "no results on the display ($title, $footer gold pixels)"

# The restart key: back at the menu, the best run across its top.
send_key F5
for ((try = 0; try < 20; try++)); do
    sleep 0.5
    capture menu_best
    read -r call gold < <(measure query menu_best count:yellow:0,0.9,1,1 \
        "count:yellow:$MENU_BEST" | paste -sd ' ')
    [ "$call" -ge 200 ] && [ "$gold" -ge 100 ] && break
done
[ "$call" -ge 200 ] || fail "no menu after the restart key ($call yellow pixels)"
[ "$gold" -ge 100 ] || fail "no best run on the menu ($gold gold pixels)"
if [ -n "${CORVANTIS_E2E_SHOTS:-}" ]; then
    mkdir -p "$CORVANTIS_E2E_SHOTS"
    cp "$WORK/results.png" "$WORK/menu_best.png" "$CORVANTIS_E2E_SHOTS/"
fi

# The pause key starts the new game: a whole ship in the field again, and the
# results gone.
start_play new_game
wait_for_ship new_game
read -r title < <(measure query new_game "count:yellow:$RESULTS_TITLE")
[ "$title" -lt 20 ] || fail "the old results stay in the new game ($title gold pixels)"
send_key_until_exit F10 5
expect_exit 10 0

# A corrupt best-run file: its line, no best run on the menu, and a game
# that plays and quits as ever.
printf 'raiders=lots\n' >"$RECORD"
ln -sf "$RUN_DIR/config.ini" "$WORK/config.ini" # the default game
: >"$WORK/console.log"
start_game
find_window
wait_for_menu
[ "$call" -ge 200 ] || fail "no menu with a corrupt best run ($call yellow pixels)"
read -r gold < <(measure query menu "count:yellow:$MENU_BEST")
[ "$gold" -lt 20 ] || fail "a best run on the menu from a corrupt file ($gold gold pixels)"
expected="The best run $RECORD is corrupt (line 1 has a bad value for raiders); starting an empty record"
[ "$(grep -cxF "$expected" "$WORK/console.log" || true)" -eq 1 ] ||
    fail "no line about the corrupt best run"
start_play corrupt_play
wait_for_ship corrupt_play
send_key_until_exit F10 5
expect_exit 10 0
# Left as it was, or (when raiders destroyed the ship before the quit key got
# through) replaced whole by that run's record.
record=$(<"$RECORD")
if [ "$record" != "raiders=lots" ]; then
    grep -qx 'raiders=[0-9]*' <<<"$record" ||
        fail "the corrupt file became neither itself nor a record: $record"
fi
echo "PASS: results when the ship is destroyed, best run written and shown, restart, corrupt file"
