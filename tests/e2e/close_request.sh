#!/usr/bin/env bash
# Closing the window (a window manager's WM_DELETE_WINDOW request) ends the
# game with exit code 0.
source "$(dirname "$0")/game.bash"

write_sysconfig
start_game
find_window
sleep 0.5
send_close_request
expect_exit 15 0
echo "PASS: close request ends the game with exit code 0"
