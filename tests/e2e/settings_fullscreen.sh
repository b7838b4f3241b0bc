#!/usr/bin/env bash
# Full screen switched on in the settings screen in the middle of a game: the
# window is made anew without the game ending, and everything drawn with a
# texture or the font comes back in it: the settings screen's words, the
# menu, the ship. Then play goes on: the ship moves, the screenshot key
# writes a picture, the quit key ends the game with exit code 0.
source "$(dirname "$0")/game.bash"

write_sysconfig 640 480
start_game
find_window
wait_for_menu
[ "$call" -ge 200 ] || fail "no menu ($call yellow pixels)"

# Into play and back to the menu, as a player who pauses to change a
# setting: the call to start goes as play begins, and comes back.
send_key Escape
for ((try = 0; try < 20; try++)); do
    sleep 0.5
    capture play
    call=$(measure count play yellow 0 0.9 1 1)
    [ "$call" -lt 20 ] && break
done
[ "$call" -lt 20 ] || fail "play did not start ($call yellow pixels)"
send_key Escape
wait_for_menu
[ "$call" -ge 200 ] || fail "the menu did not come back ($call yellow pixels)"

open_settings
old_window=$WINDOW
send_key Down
send_key Down
send_key Return # full screen: on
wait_for_user_setting "fullscreen=1"

# The new window: found again by name, with the screen still open in it and
# its words drawn with the font loaded anew.
# Loading every texture again takes a while on a loaded machine: up to a minute.
for ((try = 0; try < 120; try++)); do
    windows=$(xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^Corvantis$' \
        2>/dev/null) || true
    WINDOW=${windows%%$'\n'*}
    [ -n "$WINDOW" ] && [ "$WINDOW" != "$old_window" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended when the window was made anew"
    sleep 0.5
done
[ -n "$WINDOW" ] && [ "$WINDOW" != "$old_window" ] || fail "no new window after switching to full screen"
shown=0
for ((try = 0; try < 20; try++)); do
    sleep 0.5
    capture settings_again
    shown=$(measure count settings_again cyan 0.38 0.07 0.62 0.13)
    [ "$shown" -ge 150 ] && break
done
[ "$shown" -ge 150 ] || fail "the settings screen's title is not drawn in the new window ($shown)"

send_key Escape # back to the menu: its picture is a texture loaded anew
wait_for_menu
[ "$title" -ge 1000 ] || fail "no menu title in the new window ($title cyan pixels)"
[ "$call" -ge 200 ] || fail "no call to start in the new window ($call yellow pixels)"

start_play play_again
beforeX=$SHIP_X
shipY=$SHIP_Y
[ "$found" -ge 50 ] || fail "no ship in play in the new window ($found cyan pixels)"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool keydown a
sleep 2 # a loaded machine may draw only a frame or two a second
capture moved
xdotool keyup a
read -r shipX shipY found < <(measure centroid moved cyan ${FIELD//,/ })
[ $((beforeX - shipX)) -ge 40 ] || fail "the ship did not move left in the new window (x $beforeX -> $shipX)"

send_key F12
for ((try = 0; try < 20; try++)); do
    [ -n "$(first_screenshot)" ] && break
    sleep 0.25
done
[ -n "$(first_screenshot)" ] || fail "no screenshot in the new window"

send_key_until_exit F10 5
expect_exit 10 0
echo "PASS: full screen switched in a game: a new window, textures and font back, play goes on"
