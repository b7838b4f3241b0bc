#!/usr/bin/env python3
"""The sizes the README and docs/replay-format.md quote, from a build:
each golden replay's bytes, game time (read by `corvantis --verify`) and KB
per minute, and the music loops' bytes against the same audio as 16-bit WAV
(from the length and format `soxi` reads in the loop).

Usage: sizes.py BUILD_DIR   (any preset: sizes do not depend on it)
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

BUILD = os.path.abspath(sys.argv[1])
RUN = os.path.join(BUILD, "run")
SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def replay_minutes(path, env):
    done = subprocess.run([os.path.join(RUN, "corvantis"), "--verify", path], cwd=RUN, env=env,
                          capture_output=True, text=True)
    found = re.search(r"after ([0-9]+) steps", done.stdout + done.stderr)
    if done.returncode != 0 or not found:
        sys.exit(f"--verify {path} failed: {done.stdout}{done.stderr}")
    return int(found.group(1)) / 60.0 / 60.0


def main():
    scratch = tempfile.mkdtemp(prefix="corvantis-sizes-")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               XDG_DATA_HOME=os.path.join(scratch, "data"), SDL_AUDIODRIVER="dummy")
    print("| golden replay | bytes | game time (min) | KB per minute |")
    print("|---|---:|---:|---:|")
    for path in sorted(glob.glob(os.path.join(SOURCE, "tests", "replays", "*.cvreplay"))):
        size = os.path.getsize(path)
        minutes = replay_minutes(path, env)
        print(f"| {os.path.basename(path)} | {size} | {minutes:.2f} | {size / 1000 / minutes:.1f} |")
    print()
    print("| music loop | bytes (Ogg Vorbis) | seconds | bytes as 16-bit WAV |")
    print("|---|---:|---:|---:|")
    for path in sorted(glob.glob(os.path.join(RUN, "music", "*.ogg"))):
        info = subprocess.run(["soxi", path], capture_output=True, text=True).stdout
        rate = int(re.search(r"Sample Rate\s*:\s*([0-9]+)", info).group(1))
        channels = int(re.search(r"Channels\s*:\s*([0-9]+)", info).group(1))
        samples = int(re.search(r"= ([0-9]+) samples", info).group(1))
        wav = 44 + samples * channels * 2
        print(f"| {os.path.basename(path)} | {os.path.getsize(path)} | {samples / rate:.1f} | {wav} |")


if __name__ == "__main__":
    main()
