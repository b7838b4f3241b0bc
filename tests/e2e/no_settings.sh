#!/usr/bin/env bash
# With no settings files at all, each missing file is one console line; no
# data location is named, so the head-up font cannot be found and the game
# ends at once with its one fatal error and a nonzero exit code.
source "$(dirname "$0")/game.bash"

start_game
status=0
for ((i = 0; i < 150; i++)); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game still runs without its font"
wait "$GAME_PID" || status=$?
GAME_PID=""
[ "$status" -ne 0 ] || fail "exit code 0 without the font"
missing=$(grep -c '^Error opening output file$' "$WORK/console.log" || true)
[ "$missing" -eq 3 ] || fail "expected 3 'Error opening output file' lines, got $missing"
grep -qx 'Cannot find font: eurostyle.fnt' "$WORK/console.log" || fail "no line about the font"
echo "PASS: without settings the game ends on the missing font (exit code $status)"
