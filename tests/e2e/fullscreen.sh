#!/usr/bin/env bash
# Full screen at a mode smaller than the X screen, as the window sets up
# sdl12-compat (its OpenGL scaling off unless the player asks for it): the
# window has the mode's size and shows the whole menu, and the screenshot key
# writes the very picture the X server shows.
source "$(dirname "$0")/game.bash"

write_sysconfig 640 480
sed -i 's/^fullscreen=.*/fullscreen=1/' "$WORK/sysconfig.ini"
unset SDL12COMPAT_OPENGL_SCALING
start_game
find_window

size=$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/ *Geometry: *//p')
[ "$size" = "640x480" ] || fail "full-screen window is $size, not 640x480"

wait_for_menu
[ "$title" -ge 1000 ] || fail "no menu title in full screen ($title cyan pixels)"
[ "$call" -ge 200 ] || fail "no call to start in full screen ($call yellow pixels)"

# The menu stands still, so the screenshot and the X server's picture agree.
send_key F12
sleep 1
capture shown
shot=$(first_screenshot)
[ -n "$shot" ] || fail "no screenshot file"
[ "$(python3 "$(dirname "$0")/picture.py" size "$WORK/$shot")" = "640 480" ] ||
    fail "$shot is not 640 x 480"
difference=$(python3 "$(dirname "$0")/picture.py" diff "$WORK/$shot" "$WORK/shown.png")
awk -v d="$difference" 'BEGIN { exit !(d < 4) }' ||
    fail "the screenshot differs from the shown frame by $difference on average"

send_key_until_exit F10 5
expect_exit 10 0
echo "PASS: full screen at 640 x 480 shows the menu, and its screenshot is the shown frame"
