#!/usr/bin/env bash
# Runs one test binary of the sanitizer build, and runs it once more when it
# failed only because LeakSanitizer's own tracer crashed.
#
# At exit LeakSanitizer stops every thread under a tracer before it reads
# their stacks. Now and then that tracer takes a segmentation fault of its
# own ("Tracer caught signal 11", then "LeakSanitizer has encountered a fatal
# error"), after every test in the binary passed, and the binary exits with a
# failure that no leak and no test caused (seen in CI: five of the 401 test
# processes of one sanitizer run, all windowed ones, which had started and
# ended the software renderer's threads; none in 121 such processes run here
# on a loaded machine). Only that exact ending is retried, once, and the
# second run has its own leak check; a leak report, a failed test or any
# other crash counts at once.
set -uo pipefail

output=$(mktemp)
trap 'rm -f "$output"' EXIT

for attempt in 1 2; do
    "$@" 2>&1 | tee "$output"
    status=${PIPESTATUS[0]}
    if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ]; then
        exit "$status"
    fi
    if ! grep -q '^Tracer caught signal 11' "$output" ||
        ! grep -q 'LeakSanitizer has encountered a fatal error' "$output" ||
        ! grep -q '^\[  PASSED  \]' "$output" ||
        grep -q '^\[  FAILED  \]' "$output" ||
        grep -q 'ERROR: LeakSanitizer: detected memory leaks' "$output"; then
        exit "$status"
    fi
    echo "tracer_crash_retry: LeakSanitizer's tracer crashed after the tests passed; running them once more"
done
