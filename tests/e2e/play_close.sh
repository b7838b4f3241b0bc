#!/usr/bin/env bash
# Closing the window in the middle of play ends the game with exit code 0.
source "$(dirname "$0")/game.bash"

write_sysconfig
start_game
find_window
sleep 0.5
send_key Escape
sleep 2
send_close_request
expect_exit 15 0
echo "PASS: close request during play ends the game with exit code 0"
