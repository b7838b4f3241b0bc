#!/usr/bin/env python3
"""Times `corvantis --verify` of the three-minute golden replay as a player
runs it: the whole program, start-up and shut-down included, wall-clock time
from start to exit. Prints the row of the README's replay table.

Usage: verify_time.py BUILD_DIR [RUNS]   (RUNS defaults to 5)

The game runs in the build's run directory (where its settings are), with
its player folders in a scratch directory.
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1])
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 5
RUN = os.path.join(BUILD, "run")
REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "replays",
                      "last_stand.cvreplay")


def main():
    scratch = tempfile.mkdtemp(prefix="corvantis-verify-")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               XDG_DATA_HOME=os.path.join(scratch, "data"), SDL_AUDIODRIVER="dummy")
    times = []
    steps = 0
    for _ in range(RUNS):
        started = time.perf_counter()
        done = subprocess.run([os.path.join(RUN, "corvantis"), "--verify", REPLAY], cwd=RUN,
                              env=env, capture_output=True, text=True)
        times.append(time.perf_counter() - started)
        if done.returncode != 0 or "replay verified" not in done.stdout + done.stderr:
            sys.exit(f"--verify failed ({done.returncode}): {done.stdout}{done.stderr}")
        found = re.search(r"final digest [0-9a-f]+ after ([0-9]+) steps", done.stdout + done.stderr)
        steps = int(found.group(1)) if found else 0
    game_seconds = steps / 60.0
    median = statistics.median(times)
    print(f"| `corvantis --verify` of the same file, start-up included ({RUNS} runs) "
          f"| {min(times):.2f}–{max(times):.2f} s (median {median:.2f} s) "
          f"| {game_seconds / median:.0f} × real time at the median |")


if __name__ == "__main__":
    main()
