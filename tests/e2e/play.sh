#!/usr/bin/env bash
# A short game as a player plays it, checked on the pictures of the window:
# the menu shows; the pause key starts play; a movement key moves the ship;
# the mouse aims and the button fires; raiders arrive within a few seconds;
# the screenshot key writes a PNG of the window named after today's date; the
# second player's key brings in the second ship; the quit key ends the game
# with exit code 0.
source "$(dirname "$0")/game.bash"

write_sysconfig 640 480
start_game
find_window

wait_for_menu
[ "$title" -ge 1000 ] || fail "no menu title ($title cyan pixels)"
[ "$call" -ge 200 ] || fail "no call to start under the menu ($call yellow pixels)"

# Play: the menu's call to start goes and the ship shows whole.
start_play play
beforeX=$SHIP_X
shipY=$SHIP_Y
[ "$call" -lt 20 ] || fail "the menu stays after the pause key ($call yellow pixels)"
[ "$found" -ge 50 ] || fail "no ship in play ($found cyan pixels)"

# Hold the left movement key for a second: the ship crosses to the left
# wall, away from the black hole and the raiders that come out of it.
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool keydown a
sleep 1
capture after_move
read -r shipX shipY found < <(measure centroid after_move cyan ${FIELD//,/ })
[ $((beforeX - shipX)) -ge 100 ] || fail "the ship did not move left (x $beforeX -> $shipX)"

# Aim above the ship and fire: bolts fly up, not down. Then, the button
# still held, aim below it: once the first bolts have gone, bolts fly down,
# not up. The ship is found in each picture (raiders' shots knock it about);
# the side away from the pointer need only hold far fewer bolts, since the
# ship may turn in the picture's last moments.
aim_and_look() {
    xdotool mousemove --window "$WINDOW" "$shipX" "$2"
    sleep "$3"
    # On a slow machine the bolts fired the other way before may still be
    # in flight at the first look: look again until they have gone.
    for ((try = 0; try < 6; try++)); do
        capture "$1"
        read -r on_up on_down _ < <(measure bolts "$1")
        [ "$1" = up ] && [ "$on_up" -ge 10 ] && [ $((on_down * 2)) -lt "$on_up" ] && break
        [ "$1" = down ] && [ "$on_down" -ge 10 ] && [ $((on_up * 2)) -lt "$on_down" ] && break
    done
    return 0 # the caller judges what was seen last
}
xdotool mousedown 1
aim_and_look up 40 0.6
[ "$on_up" -ge 10 ] && [ $((on_down * 2)) -lt "$on_up" ] ||
    fail "aiming up: $on_up bolt pixels above the ship, $on_down below"
aim_and_look down 440 1.5
xdotool mouseup 1
xdotool keyup a
[ "$on_down" -ge 10 ] && [ $((on_up * 2)) -lt "$on_down" ] ||
    fail "aiming down: $on_down bolt pixels below the ship, $on_up above"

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
shot=$(first_screenshot)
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
echo "PASS: menu, play, movement, aim and fire, raiders, screenshot, second player, quit"
