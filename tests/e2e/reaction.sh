#!/usr/bin/env bash
# Frames from the fire button to its ship's shot, read in the window's own
# pixels (tests/tools/reaction_probe.cpp): in a game alone; then in a
# rolled-back network game through the UDP relay at a 100 ms round trip with
# 2 % loss, on both sides (the host's button and the host's ship on the
# host's display, the joiner's and the joiner's ship on the joiner's); then
# in the same game in lockstep. A rolled-back side's own shot comes at most
# its local delay later than alone, never a round trip later; the lockstep
# joiner's comes the round trip's steps later. The probe is first shown to
# fail when the key it presses does nothing.
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/network.bash"
source "$(dirname "$0")/reaction.bash"

DELAY=1 # [net] delay of the rolled-back game
RTT=100

quiet_settings
quiet_rules "$WORK"
start_game
find_window
start_play local
[ "$found" -ge 50 ] || fail "the ship never showed"

# A key bound to nothing: the probe waits its limit and says so.
nothing=$(timeout 60 "$PROBE" --key F7 --presses 1 --wait 2 2>/dev/null) &&
    fail "the probe saw F7 do something: $nothing"
[[ "$nothing" == "reaction: FAILED: press 1: no reaction within"* ]] ||
    fail "the probe's failure for a key that does nothing: '$nothing'"
echo "a key bound to nothing: $nothing"

xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
probe_reaction "$DISPLAY" cyan
LOCAL=$MEDIAN
echo "alone: $PROBED"
send_key_until_exit F10 5
expect_exit 10 0

# The frames a side may take: alone's, and the local delay's steps at the
# side's frame rate $1 (a shared game draws another number of frames a second
# than a game alone, two games sharing the processor), with two steps and a
# frame more for the step clock's phase against the frames, a step the time
# sync lets go and a loaded machine; the round trip's 6 steps would pass it.
allowed() {
    python3 -c "import math; print($LOCAL + math.ceil(($DELAY + 2) * $1 / 60) + 1)"
}

start_shared_game "$RTT" 1 "$DELAY"
probe_reaction "$HOST_DISPLAY" cyan
echo "rolled back, host: $PROBED"
most=$(allowed "$FPS")
[ "$MEDIAN" -le "$most" ] ||
    network_fail "the rolled-back host's shot came $MEDIAN frames after its button (alone $LOCAL, at most $most)"
probe_reaction "$JOIN_DISPLAY" green
echo "rolled back, joiner: $PROBED"
most=$(allowed "$FPS")
[ "$MEDIAN" -le "$most" ] ||
    network_fail "the rolled-back joiner's shot came $MEDIAN frames after its button (alone $LOCAL, at most $most)"
ROLLED_JOINER=$MEDIAN ROLLED_FPS=$FPS
end_shared_game
line_with "$HOST_DIR/console.log" "Rolled back:"
line_with "$JOIN_DIR/console.log" "Rolled back:"

# The lockstep joiner's input waits for the round trip: 6 steps at the least.
start_shared_game "$RTT" 0 "$DELAY"
probe_reaction "$JOIN_DISPLAY" green
echo "lockstep, joiner: $PROBED"
least=$(python3 -c "import math; print($ROLLED_JOINER + math.floor(4 * min($FPS, $ROLLED_FPS) / 60))")
[ "$MEDIAN" -ge "$least" ] ||
    network_fail "the lockstep joiner's shot came $MEDIAN frames after its button, the rolled-back one's $ROLLED_JOINER"
end_shared_game
echo "PASS"
