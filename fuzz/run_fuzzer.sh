#!/usr/bin/env bash
# Runs one fuzz target for a while and says how far it got.
#   run_fuzzer.sh <fuzz binary> <seconds> <seed corpus dir> <work dir>
# New inputs go to <work dir>/corpus (the seeds are only read); an input that
# crashes, leaks or hangs is saved under <work dir>/artifacts/ and makes the
# run fail. The last lines of the log are libFuzzer's final figures.
set -euo pipefail
binary=$1
seconds=$2
seeds=$3
work=$4
mkdir -p "$work/corpus" "$work/artifacts"

# An allocation that cannot be made gives the libraries a null pointer, as it
# would in the game (SDL_image asks calloc for sizes computed from damaged
# headers and reports "Out of memory"); in our own code it still throws
# std::bad_alloc, which ends the run as a crash.
export ASAN_OPTIONS="allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

options=(
    -max_total_time="$seconds"
    -timeout=10            # an input that takes longer counts as a hang
    -rss_limit_mb=2048
    -close_fd_mask=1       # the parsers' console lines would drown the fuzzer's own
    -print_final_stats=1
    -artifact_prefix="$work/artifacts/"
)
dictionary="$(dirname "$0")/$(basename "$binary").dict"
if [ -f "$dictionary" ]; then
    options+=(-dict="$dictionary")
fi

log="$work/fuzz.log"
status=0
"$binary" "${options[@]}" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^Done [0-9]+ runs|^stat::' "$log" || true
if [ "$status" -ne 0 ]; then
    echo "FAIL: $(basename "$binary") exited with $status; the end of its log ($log):"
    tail -n 60 "$log"
    ls -l "$work/artifacts/"
fi
exit "$status"
