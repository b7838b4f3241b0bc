#!/usr/bin/env bash
# The game stopped for five seconds (SIGSTOP, then SIGCONT) catches up: the
# frame after the stall runs every step it missed, so the first raider, due
# four seconds into play, is there at once although about a second of play
# had passed before the stop. The game then keeps running and ends with
# exit code 0 on the quit key.
source "$(dirname "$0")/game.bash"

write_sysconfig 640 480
start_game
find_window
wait_for_menu
[ "$call" -ge 200 ] || fail "no call to start under the menu ($call yellow pixels)"
send_key Escape
# The menu fades out over some 34 frames; the stop comes once it has gone,
# still well before the first raider, due four seconds into play. A key the window system took away
# (focus) is sent again once the menu has been seen whole for two seconds.
for ((try = 0; try < 24; try++)); do
    sleep 0.25
    [ "$try" -eq 8 ] && [ "$call" -ge 200 ] && send_key Escape
    capture before_stall
    call=$(measure count before_stall yellow 0 0.9 1 1)
    [ "$call" -ge 20 ] || break
done
[ "$call" -lt 20 ] || fail "the menu stays after the pause key ($call yellow pixels)"
kill -STOP "$GAME_PID"
sleep 5
kill -CONT "$GAME_PID"
# Without the missed steps the raider would come some three seconds after
# the stop ends; with them it is there as soon as the next frame is drawn,
# which a loaded machine may take a moment to do.
before=$(measure count before_stall warm 0.05 0.1 0.95 0.9)
[ "$before" -lt 20 ] || fail "raiders one second into play ($before pixels)"
for ((try = 0; try < 8; try++)); do
    sleep 0.25
    capture after_stall
    after=$(measure count after_stall warm 0.05 0.1 0.95 0.9)
    [ "$after" -lt 60 ] || break
done
[ "$after" -ge 60 ] ||
    fail "no raider two seconds after the stall: the missed steps were lost ($after pixels)"

# Still running: the picture keeps changing.
sleep 1
capture later
change=$(measure diff after_stall "$WORK/later.png")
python3 -c "import sys; sys.exit(0 if $change > 0.5 else 1)" ||
    fail "the picture stood still after the stall (mean difference $change)"

send_key_until_exit F10 5
expect_exit 10 0
echo "PASS: after a five-second stop the game catches up, plays on and quits with 0"
