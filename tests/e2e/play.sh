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

# Play: the pause key starts it, and at once the pointer goes left of where
# the ship starts, world (3, 3), that is pixel (230, 210) of the 640 x 480
# window, and the left button is held: bolts fly left while the menu fades
# out (over about 34 frames, which a loaded machine may take seconds to
# draw). The fade is done when the menu's call to start has gone. The black
# hole pulls the ship slowly right and down, away from the boxes left of
# its start and above it where the bolts are looked for; the ship can be
# knocked about meanwhile, so the box away from the pointer need only hold
# far fewer bolts.
LEFT_BOX=0.0625,0.333,0.234,0.542 # x 40 to 150, y 160 to 260
UP_BOX=0.281,0.083,0.438,0.313    # x 180 to 280, y 40 to 150
FIELD=0.05,0.15,0.95,0.9 # inside the head-up frame's corner boxes
ship_x() {
    measure centroid "$1" cyan ${FIELD//,/ } | cut -d' ' -f1
}
bolts() {
    measure query "$1" "count:bolt:$LEFT_BOX" "count:bolt:$UP_BOX" | paste -sd ' '
}
send_key Escape
xdotool mousemove --window "$WINDOW" 40 210
xdotool mousedown 1
for ((try = 0; try < 16; try++)); do
    sleep 0.5
    # A key the window system took away (focus) is sent again, once the menu
    # has been seen whole for a few tries.
    [ "$try" -eq 6 ] && [ "$call" -ge 200 ] && send_key Escape
    capture left
    read -r call on_left on_up < <(measure query left count:yellow:0,0.9,1,1 \
        "count:bolt:$LEFT_BOX" "count:bolt:$UP_BOX" | paste -sd ' ')
    [ "$call" -lt 20 ] && [ "$on_left" -ge 10 ] && break
done
[ "$call" -lt 20 ] || fail "the menu stays after the pause key ($call yellow pixels)"
[ "$on_left" -ge 10 ] && [ $((on_up * 2)) -lt "$on_left" ] ||
    fail "aiming left: $on_left bolt pixels on the left, $on_up above"

# The pointer goes above the ship, the button still held: once the bolts
# fired left have burst on the wall, bolts fly up.
xdotool mousemove --window "$WINDOW" 230 40
sleep 1.5
for ((try = 0; try < 4; try++)); do
    capture up
    read -r on_left on_up < <(bolts up)
    [ "$on_up" -ge 10 ] && break
done
xdotool mouseup 1
[ "$on_up" -ge 10 ] && [ $((on_left * 2)) -lt "$on_up" ] ||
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
