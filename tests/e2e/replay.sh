#!/usr/bin/env bash
# Every game is recorded and plays back exactly: a short game played in the
# real window under xdotool (movement, both buttons, the second player, slow
# motion, a pause) leaves one replay in the player's data folder when the
# quit key ends it; `--verify` checks every digest it recorded, as it is and
# on other processor code paths; `--replay` shows it in a window of another
# size, where the screenshot key works and Tab fast-forwards to the end.
# Both run for a player whose own settings file turns the camera shake off:
# the replay plays with the recorded shake, and the file stays as it was.
# Files that cannot be played get one line naming the file and the reason,
# exit code 1 and no window; an unknown argument gets the usage text.
source "$(dirname "$0")/game.bash"

write_sysconfig 320 240
start_game
find_window
sleep 1
send_key Escape # play
sleep 0.5
xdotool keydown a
sleep 1
xdotool keyup a
xdotool mousemove --window "$WINDOW" 160 40 mousedown 1
sleep 1
xdotool mouseup 1 mousemove --window "$WINDOW" 60 200 mousedown 3
sleep 0.5
xdotool mouseup 3
send_key F2 # the second player joins
xdotool keydown shift_l
sleep 0.7
xdotool keyup shift_l
send_key Escape # a pause
sleep 0.3
send_key Escape
sleep 1
send_key_until_exit F10 5
expect_exit 10 0

replays=("$XDG_DATA_HOME"/corvantis/replays/*.cvreplay)
[ "${#replays[@]}" -eq 1 ] && [ -f "${replays[0]}" ] ||
    fail "expected one replay in $XDG_DATA_HOME/corvantis/replays, found: ${replays[*]}"
replay=${replays[0]}
[[ "$(basename "$replay")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}\.cvreplay$ ]] ||
    fail "replay named $(basename "$replay")"
echo "recorded $(basename "$replay"), $(stat -c %s "$replay") bytes"

# From here on the player has turned the shake off.
mkdir -p "$(dirname "$USER_SETTINGS")"
printf '[system]\nshake_scale=0.0\n' >"$USER_SETTINGS"
watcher_before=$(sha256sum <"$USER_SETTINGS")

# Runs the game with the given arguments in the work folder; sets OUT and STATUS.
run_game() {
    STATUS=0
    OUT=$(cd "$WORK" && "${GAME_ENV[@]}" timeout 120 "$@" 2>&1) || STATUS=$?
}

digests=()
for tunables in "" "glibc.cpu.hwcaps=-AVX2,-FMA"; do
    run_game env GLIBC_TUNABLES="$tunables" "$RUN_DIR/corvantis" --verify "$replay"
    if [ "$STATUS" -ne 0 ] || [[ "$OUT" != *$'\nreplay verified' ]]; then
        note_disagreement "--verify with GLIBC_TUNABLES='$tunables' did not verify"
        fail "--verify exit code $STATUS with GLIBC_TUNABLES='$tunables': $OUT"
    fi
    digest=$(sed -n 's/^final digest \([0-9a-f]*\) after \([0-9]*\) steps$/\1 \2/p' <<<"$OUT")
    [ -n "$digest" ] || fail "no final digest in: $OUT"
    digests+=("$digest")
done
if [ "${digests[0]}" != "${digests[1]}" ]; then
    note_disagreement "final digests differ: ${digests[*]}"
    fail "final digests differ: ${digests[*]}"
fi
steps=${digests[0]#* }
[ "$steps" -ge 300 ] || fail "only $steps steps recorded"
echo "verified: final digest ${digests[0]}"

# Watching, in a window twice the size: the screenshot key writes a picture,
# Tab fast-forwards, and the game ends by itself at the end of the replay.
write_sysconfig_again() {
    sed -e "s/^width=.*/width=$1/" -e "s/^height=.*/height=$2/" -e 's/^samples=.*/samples=0/' \
        "$RUN_DIR/sysconfig.ini" >"$WORK/sysconfig.ini"
}
write_sysconfig_again 640 480
(cd "$WORK" && exec "${GAME_ENV[@]}" "$RUN_DIR/corvantis" --replay "$replay" >console.log 2>&1) &
GAME_PID=$!
find_window
send_key F12
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
xdotool keydown Tab
expect_exit 60 0
xdotool keyup Tab
console=$(<"$WORK/console.log")
[[ "$console" == *"Replay ended."* ]] || fail "the replay did not play to its end"
if [[ "$console" == *"differs from the recording"* ]]; then
    note_disagreement "the watched replay went another way"
    fail "the replay went another way"
fi
[ -n "$(first_screenshot)" ] || fail "no screenshot while watching"
[ "$(sha256sum <"$USER_SETTINGS")" = "$watcher_before" ] ||
    fail "watching changed the player's settings file: $(cat "$USER_SETTINGS")"
echo "watched to the end in a 640 x 480 window, with a screenshot"

# Files that cannot be played: one line, exit code 1, before any window.
bad="$WORK/bad"
mkdir -p "$bad"
head -c 30 "$replay" >"$bad/cut.cvreplay"
cp "$replay" "$bad/version.cvreplay"
printf '\x04' | dd of="$bad/version.cvreplay" bs=1 seek=4 conv=notrunc status=none
head -c 4096 /dev/urandom >"$bad/noise.cvreplay"
cases=(
    "cut.cvreplay|truncated (header of 30 bytes)"
    "version.cvreplay|version 4, this game reads versions 1 to 3"
    "noise.cvreplay|not a replay file"
    "missing.cvreplay|No such file or directory"
)
for entry in "${cases[@]}"; do
    name=${entry%%|*}
    reason=${entry#*|}
    for mode in --verify --replay; do
        run_game "$RUN_DIR/corvantis" "$mode" "$bad/$name"
        [ "$STATUS" -eq 1 ] || fail "$mode $name: exit code $STATUS"
        [ "$OUT" = "replay \"$bad/$name\": $reason" ] || fail "$mode $name said: $OUT"
    done
done

# Other rules: the same replay under a config.ini with one value changed.
rm "$WORK/config.ini"
sed 's/^hitpoints=\([0-9]*\)/hitpoints=1\1/' "$RUN_DIR/config.ini" >"$WORK/config.ini"
cmp -s "$WORK/config.ini" "$RUN_DIR/config.ini" && fail "the changed config.ini is the same"
run_game "$RUN_DIR/corvantis" --verify "$replay"
[ "$STATUS" -eq 1 ] || fail "other rules: exit code $STATUS"
[[ "$OUT" == "replay \"$replay\": recorded with other rules"* ]] || fail "other rules said: $OUT"
echo "bad files: one line each, exit code 1"

run_game "$RUN_DIR/corvantis" --frobnicate
[ "$STATUS" -eq 2 ] || fail "unknown argument: exit code $STATUS"
[[ "$OUT" == *"unknown argument '--frobnicate'"*"--verify FILE"* ]] || fail "usage said: $OUT"
echo "PASS: a game played in the window was recorded, verified and watched"
