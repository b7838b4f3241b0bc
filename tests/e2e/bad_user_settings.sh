#!/usr/bin/env bash
# A player's settings file with bad lines: each gets the settings document's
# console line, the keys on them keep the game's values, and the game plays
# (the game's quit key, F10, still ends it). A game that changed nothing
# leaves the player's file as it was.
source "$(dirname "$0")/game.bash"

write_sysconfig 640 480
mkdir -p "$(dirname "$USER_SETTINGS")"
printf '%s\n' '[keys]' 'quit F9' '[sound' 'music=0.5' >"$USER_SETTINGS"
user_before=$(sha256sum <"$USER_SETTINGS")

start_game
find_window
wait_for_menu
[ "$title" -ge 1000 ] || fail "no menu title ($title cyan pixels)"

send_key Escape
for ((try = 0; try < 16; try++)); do
    sleep 0.5
    [ "$try" -eq 6 ] && [ "$call" -ge 200 ] && send_key Escape
    capture play
    read -r call found < <(measure query play count:yellow:0,0.9,1,1 \
        count:cyan:0.05,0.15,0.95,0.9 | paste -sd ' ')
    [ "$call" -lt 20 ] && [ "$found" -ge 50 ] && break
done
[ "$found" -ge 50 ] || fail "no ship in play ($found cyan pixels)"

send_key_until_exit F10 5
expect_exit 10 0

expected=$'Error: Can\'t find delimiter to split line around\nWarning: Possibly missing ] for intended header.\nError: Can\'t find delimiter to split line around'
settings_lines=$(grep -E '^(Error|Warning): ' "$WORK/console.log" || true)
[ "$settings_lines" = "$expected" ] || fail "console lines of the player's file: '$settings_lines'"
[ "$(sha256sum <"$USER_SETTINGS")" = "$user_before" ] || fail "the player's file was rewritten"
echo "PASS: bad lines of the player's settings are reported and the game plays on the game's values"
