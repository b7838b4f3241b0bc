#!/usr/bin/env bash
# Missing and corrupt sound and music files are silent: nothing is printed,
# the game plays on, and the quit key ends it with exit code 0. OpenAL Soft
# writes what the game mixes into a WAV file here, so silence is measured:
# first the default game, which must be heard, then the broken one.
source "$(dirname "$0")/game.bash"
source "$(dirname "$0")/bad_input.bash"

export ALSOFT_CONF=$CASES_ROOT/alsoft.conf
printf '[general]\ndrivers=wave\n[wave]\nfile=%s\n' "$CASES_ROOT/mix.wav" >"$ALSOFT_CONF"

peak() {
    [ -s "$CASES_ROOT/mix.wav" ] || fail "the game wrote no sound at all"
    sox "$CASES_ROOT/mix.wav" -n stat 2>&1 | awk '/^Maximum amplitude/ {print $3}'
}

check_case "the default sounds" plays 'true'
heard=$(peak)
python3 -c "import sys; sys.exit(0 if $heard > 0.05 else 1)" ||
    fail "the default game is not heard (peak $heard)"

# Every file the settings name, missing or broken in one of four ways: gone,
# random bytes, a header cut off, a header without any samples.
break_every_sound() {
    local i=0 file
    for file in music/*.ogg sounds/*.wav; do
        case $((i++ % 4)) in
        0) rm "$file" ;;
        1) replace "$file" random_bytes 3000 "$i" ;;
        2) replace "$file" first_bytes 30 "$file" ;;
        3) replace "$file" first_bytes 44 "$file" ;;
        esac
    done
}
check_case "missing and corrupt sounds and music" plays break_every_sound
silent=$(peak)
python3 -c "import sys; sys.exit(0 if $silent == 0 else 1)" ||
    fail "broken sound files made a sound (peak $silent)"
echo "PASS: missing and corrupt sounds are silent and the game plays on (default peak $heard)"
