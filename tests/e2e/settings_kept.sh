#!/usr/bin/env bash
# The settings screen as a player uses it: Tab on the menu opens it; the music
# volume goes down a step and the move-up action gets the Up arrow; a key that
# another action has is refused. The game quits, and the player's settings
# file holds just those two changes while the game's own sysconfig.ini is
# byte for byte as it was. Started again, the game has both: the music volume
# steps on from where it was left, W is free for another action, and the Up
# arrow moves the ship up in play.
source "$(dirname "$0")/game.bash"

# Waits up to ten seconds for the settings screen's message line (below the
# rows, above the help line) to show in the colour $2; the picture is $1.png.
wait_for_message() {
    local shown=0
    for ((try = 0; try < 20; try++)); do
        sleep 0.5
        capture "$1"
        shown=$(measure count "$1" "$2" 0.2 0.85 0.8 0.9)
        [ "$shown" -ge 30 ] && return 0
    done
    fail "no $2 message on the settings screen ($shown pixels)"
}

write_sysconfig 640 480
shipped_before=$(sha256sum <"$WORK/sysconfig.ini")
start_game
find_window
wait_for_menu
[ "$call" -ge 200 ] || fail "no menu ($call yellow pixels)"

open_settings
send_key Left # music 100 % -> 90 %
wait_for_user_setting "music=0.9"
# Move up is the seventh row: choose it, wait for a key, press the Up arrow.
for _ in 1 2 3 4 5 6; do send_key Down; done
send_key Return
sleep 0.5
send_key Up
wait_for_user_setting "up=Up"
# Move down wants A, which Move left has: refused, nothing written. The
# line under the rows turns red with the refusal (every message before it
# is light cyan): only once it shows has the game handled the key, and the
# file is written, if at all, while the key is handled.
send_key Down
send_key Return
sleep 0.5
send_key a
wait_for_message refused warm
[ -z "$(grep -x 'down=.*' "$USER_SETTINGS")" ] || fail "a taken key was bound: $(cat "$USER_SETTINGS")"

send_key Escape # back to the menu
sleep 0.5
send_key_until_exit F10 5
expect_exit 10 0

lines=$(user_setting_lines)
[ "$lines" = $'[keys]\nup=Up\n[sound]\nmusic=0.9' ] ||
    fail "the player's file holds more or less than the two changes: $lines"
[ "$(sha256sum <"$WORK/sysconfig.ini")" = "$shipped_before" ] || fail "the game's sysconfig.ini changed"

# Again: both changes are read back.
start_game
find_window
wait_for_menu
open_settings
send_key Left # from 90 % (as left), not from the game's 100 %
wait_for_user_setting "music=0.8"
for _ in 1 2 3 4 5 6 7; do send_key Down; done # move down
send_key Return
sleep 0.5
send_key w # free now that move up is on the arrow
wait_for_user_setting "down=W"
send_key Escape
wait_for_menu
[ "$call" -ge 200 ] || fail "the settings screen did not close ($call yellow pixels)"

# Play, and hold the Up arrow: the ship goes up.
start_play play
shipX=$SHIP_X
beforeY=$SHIP_Y
[ "$found" -ge 50 ] || fail "no ship in play ($found cyan pixels)"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool keydown Up
sleep 1
capture after_move
xdotool keyup Up
read -r shipX shipY found < <(measure centroid after_move cyan ${FIELD//,/ })
[ $((beforeY - shipY)) -ge 40 ] || fail "the Up arrow did not move the ship up (y $beforeY -> $shipY)"

send_key_until_exit F10 5
expect_exit 10 0
[ "$(sha256sum <"$WORK/sysconfig.ini")" = "$shipped_before" ] || fail "the game's sysconfig.ini changed"
echo "PASS: the music volume and a key changed in the settings screen are kept, and only they"
