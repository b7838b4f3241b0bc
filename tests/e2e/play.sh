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
sleep 2

# The menu: the bright title across the top, the yellow call to start below.
capture menu
title=$(measure count menu cyan 0.05 0.1 0.95 0.35)
call=$(measure count menu yellow 0 0.9 1 1)
[ "$title" -ge 1000 ] || fail "no menu title ($title cyan pixels)"
[ "$call" -ge 200 ] || fail "no call to start under the menu ($call yellow pixels)"

# Play: the menu fades out; nothing hostile is there yet.
send_key Escape
sleep 1.5
capture play
change=$(measure diff menu "$WORK/play.png")
python3 -c "import sys; sys.exit(0 if $change >= 15 else 1)" ||
    fail "the picture barely changed on the pause key (mean difference $change)"
[ "$(measure count play warm 0.05 0.1 0.95 0.9)" -lt 20 ] || fail "raiders before play began"

# Aim left of the ship and fire: bolts fly left and nowhere else; then up.
read -r shipX shipY _ < <(measure centroid play cyan 0.05 0.1 0.95 0.9)
fire_toward() {
    xdotool mousemove --window "$WINDOW" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.5
    capture "$3"
    xdotool mouseup 1
    sleep 1.3 # the bolts are gone
}
fire_toward 20 "${shipY%.*}" left
fire_toward "${shipX%.*}" 20 up
left_on_left=$(measure count left bolt 0.03 0.36 0.28 0.54)
left_on_up=$(measure count left bolt 0.30 0.1 0.46 0.34)
up_on_up=$(measure count up bolt 0.30 0.1 0.46 0.34)
up_on_left=$(measure count up bolt 0.03 0.36 0.28 0.54)
[ "$left_on_left" -ge 10 ] && [ "$left_on_up" -lt 5 ] ||
    fail "aiming left: $left_on_left bolt pixels on the left, $left_on_up above"
[ "$up_on_up" -ge 10 ] && [ "$up_on_left" -lt 5 ] ||
    fail "aiming up: $up_on_up bolt pixels above, $up_on_left on the left"

# Hold the left movement key for a second: the ship crosses the field, away
# from the black hole that has been pulling it in meanwhile.
capture before_move
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool keydown a
sleep 1
xdotool keyup a
sleep 0.3
capture after_move
read -r beforeX _ < <(measure centroid before_move cyan 0.05 0.1 0.95 0.9)
read -r afterX _ < <(measure centroid after_move cyan 0.05 0.1 0.95 0.9)
python3 -c "import sys; sys.exit(0 if $beforeX - $afterX >= 100 else 1)" ||
    fail "the ship did not move left (x $beforeX -> $afterX)"

# The first raider comes out of the black hole four seconds into play: by
# now, or within a few seconds more, raiders show.
raiders=0
for ((try = 0; try < 10 && raiders < 60; try++)); do
    capture raiders
    raiders=$(measure count raiders warm 0.05 0.1 0.95 0.9)
    [ "$raiders" -ge 60 ] || sleep 0.5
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
send_key F2
sleep 1
capture after_second
greenBefore=$(measure count before_second green 0.05 0.1 0.95 0.9)
greenAfter=$(measure count after_second green 0.05 0.1 0.95 0.9)
[ $((greenAfter - greenBefore)) -ge 200 ] ||
    fail "no second ship ($greenBefore -> $greenAfter green pixels)"

send_key_until_exit F10 5
expect_exit 10 0
echo "PASS: menu, play, aim and fire, movement, raiders, screenshot, second player, quit"
