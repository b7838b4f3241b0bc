#!/usr/bin/env bash
# With no settings files at all the game still starts: each missing file is
# one console line, the window gets the default size of 800 x 600, no key is
# bound, and closing the window ends the game with exit code 0.
source "$(dirname "$0")/game.bash"

start_game
find_window
read -r width height < <(xdotool getwindowgeometry --shell "$WINDOW" |
    awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}')
[ "$width" = 800 ] && [ "$height" = 600 ] || fail "window size ${width}x${height}, expected 800x600"
send_key F10 # bound in the default settings, but there are none here
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "a key ended the game although no key is bound"
send_close_request
expect_exit 15 0
missing=$(grep -c '^Error opening output file$' "$WORK/console.log" || true)
[ "$missing" -eq 3 ] || fail "expected 3 'Error opening output file' lines, got $missing"
echo "PASS: runs without settings and ends on the close request"
