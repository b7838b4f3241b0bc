#!/usr/bin/env bash
# The game opens its window named Corvantis and ends with exit code 0 on the
# quit key of sysconfig.ini.
source "$(dirname "$0")/game.bash"

write_sysconfig
grep -q '^quit=F10$' "$WORK/sysconfig.ini" || fail "the default settings no longer bind quit to F10"
start_game
find_window
sleep 0.5 # let the first frames run
send_key_until_exit F10 5
expect_exit 10 0
echo "PASS: quit key ends the game with exit code 0"
