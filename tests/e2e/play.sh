#!/usr/bin/env bash
# A short game as a player plays it, checked on the pictures of the window:
# the menu shows; the pause key starts play and raiders arrive within a few
# seconds; the mouse aims and a click fires; a movement key moves the ship;
# the screenshot key writes a PNG of the window named after today's date; the
# second player's key brings in the second ship; the quit key ends the game
# with exit code 0.
source "$(dirname "$0")/game.bash"

write_sysconfig 640 480
start_game
find_window

# The menu: the bright title across the top, the yellow call to start below
# (once the game has loaded its pictures and faded the menu in).
for ((try = 0; try < 20; try++)); do
    sleep 0.5
    capture menu
    read -r title call < <(measure query menu count:cyan:0.05,0.1,0.95,0.35 \
        count:yellow:0,0.9,1,1 | paste -sd ' ')
    [ "$title" -ge 1000 ] && [ "$call" -ge 200 ] && break
done
[ "$title" -ge 1000 ] || fail "no menu title ($title cyan pixels)"
[ "$call" -ge 200 ] || fail "no call to start under the menu ($call yellow pixels)"

# Play: the menu fades out over about 34 frames, which a loaded machine may
# take a few seconds to draw. Then the call to start has gone and the ship
# shows in full: its light cyan lines in the field, away from the corner
# boxes of the head-up frame.
W=640
H=480
# A box in pixels as the fractions picture.py takes, "x0,y0,x1,y1".
box() {
    awk -v x0="$1" -v y0="$2" -v x1="$3" -v y1="$4" -v w=$W -v h=$H 'BEGIN {
        printf "%.4f,%.4f,%.4f,%.4f\n", (x0 < 0 ? 0 : x0) / w, (y0 < 0 ? 0 : y0) / h,
            (x1 > w ? w : x1) / w, (y1 > h ? h : y1) / h }'
}
FIELD=0.05,0.15,0.95,0.9
ship_x() {
    measure centroid "$1" cyan ${FIELD//,/ } | cut -d' ' -f1
}
send_key Escape
for ((try = 0; try < 16; try++)); do
    sleep 0.5
    # A key the window system took away (focus) is sent again, once the menu
    # has been seen whole for a few tries.
    [ "$try" -eq 6 ] && [ "$call" -ge 200 ] && send_key Escape
    capture play
    read -r call shipX shipY found < <(measure query play count:yellow:0,0.9,1,1 \
        "centroid:cyan:$FIELD" | paste -sd ' ')
    [ "$call" -lt 20 ] && [ "$found" -ge 50 ] && break
done
[ "$call" -lt 20 ] || fail "the menu stays after the pause key ($call yellow pixels)"
[ "$found" -ge 50 ] || fail "no ship in play ($found cyan pixels)"
# Aim left of the ship and fire: bolts fly left and not up. Then, once they
# have burst on the wall, aim up and fire: bolts fly up and not left. The
# black hole pulls the ship, so each time the boxes where bolts are looked
# for (left of it and above it, inside the head-up frame) are placed anew.
fire_toward() {
    if [ "$1" = up ]; then
        capture ship
        read -r shipX shipY found < <(measure centroid ship cyan ${FIELD//,/ })
    fi
    LEFT_BOX=$(box 40 $((shipY - 50)) $((shipX - 80)) $((shipY + 50)))
    UP_BOX=$(box $((shipX - 50)) 40 $((shipX + 50)) $((shipY - 80)))
    if [ "$1" = left ]; then
        xdotool mousemove --window "$WINDOW" 40 "$shipY"
    else
        xdotool mousemove --window "$WINDOW" "$shipX" 40
    fi
    sleep 0.2
    xdotool mousedown 1
    sleep 0.4
    for ((try = 0; try < 3; try++)); do
        sleep 0.2
        capture "$1"
        read -r on_left on_up < <(measure query "$1" "count:bolt:$LEFT_BOX" \
            "count:bolt:$UP_BOX" | paste -sd ' ')
        [ "$1" = left ] && [ "$on_left" -ge 10 ] && break
        [ "$1" = up ] && [ "$on_up" -ge 10 ] && break
    done
    xdotool mouseup 1
}
fire_toward left
[ "$on_left" -ge 10 ] && [ "$on_up" -lt 5 ] ||
    fail "aiming left: $on_left bolt pixels on the left, $on_up above"
sleep 1.5
fire_toward up
[ "$on_up" -ge 10 ] && [ "$on_left" -lt 5 ] ||
    fail "aiming up: $on_up bolt pixels above, $on_left on the left"
sleep 1.5

# Hold the left movement key for a second: the ship crosses the field, away
# from the black hole.
capture before_move
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool keydown a
sleep 1
xdotool keyup a
sleep 0.3
capture after_move
beforeX=$(ship_x before_move)
afterX=$(ship_x after_move)
[ $((beforeX - afterX)) -ge 100 ] || fail "the ship did not move left (x $beforeX -> $afterX)"

# The first raider comes out of the black hole four seconds into play: by
# now, or within a few seconds more, raiders show.
raiders=0
for ((try = 0; try < 10 && raiders < 60; try++)); do
    capture raiders
    raiders=$(measure count raiders warm 0.05 0.1 0.95 0.9)
done
[ "$raiders" -ge 60 ] || fail "no raiders after several seconds of play ($raiders pixels)"

# The screenshot key: a PNG of the window's size, named after today's date.
send_key F12
sleep 1
shot=$(cd "$WORK" && ls vantore-*.png 2>/dev/null | head -n 1)
[ -n "$shot" ] || fail "no screenshot file"
[[ "$shot" =~ ^vantore-$(date +%Y-%m-%d)-[0-9]+\.png$ ]] || fail "screenshot named $shot"
[ "$(head -c 8 "$WORK/$shot" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "$shot is not a PNG file"
[ "$(python3 "$(dirname "$0")/picture.py" size "$WORK/$shot")" = "640 480" ] ||
    fail "$shot is not 640 x 480"

# The second player's key: a green ship joins.
capture before_second
greenBefore=$(measure count before_second green 0.05 0.1 0.95 0.9)
send_key F2
for ((try = 0; try < 5; try++)); do
    sleep 0.5
    capture after_second
    greenAfter=$(measure count after_second green 0.05 0.1 0.95 0.9)
    [ $((greenAfter - greenBefore)) -ge 200 ] && break
done
[ $((greenAfter - greenBefore)) -ge 200 ] ||
    fail "no second ship ($greenBefore -> $greenAfter green pixels)"

send_key_until_exit F10 5
expect_exit 10 0
echo "PASS: menu, play, aim and fire, movement, raiders, screenshot, second player, quit"
