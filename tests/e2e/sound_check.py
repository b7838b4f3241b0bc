#!/usr/bin/env python3
"""Measures every baked sound and music file of a run directory with sox and
checks what a player would hear go wrong: clipping (peak at or above -1 dBFS),
a DC offset, clicks where an effect starts or stops (its first and last
samples must be near silence), loops that jump where they wrap (the last
sample must lead into the first like any two neighbouring samples), and
lengths (effects up to 3 s, music loops 30 to 90 s).

    sound_check.py RUN_DIR
"""
import glob
import os
import statistics
import struct
import subprocess
import sys

failures = []


def sox_stats(path):
    out = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True, check=True).stderr
    stats = {}
    for line in out.splitlines():
        parts = line.rsplit(None, 0)[0]
        for key in ("DC offset", "Pk lev dB", "Length s"):
            if parts.startswith(key):
                stats[key] = float(parts[len(key):].split()[0])
    return stats


def frames(path):
    # Decoded by sox, so the Ogg Vorbis music is measured as the game hears it.
    channels = int(subprocess.run(["soxi", "-c", path], capture_output=True, text=True,
                                  check=True).stdout)
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"],
                         capture_output=True, check=True).stdout
    samples = struct.unpack(f"<{len(raw) // 2}h", raw)
    return [samples[c::channels] for c in range(channels)]


def check(path, music):
    name = os.path.relpath(path, sys.argv[1])
    stats = sox_stats(path)
    peak, dc, length = stats["Pk lev dB"], stats["DC offset"], stats["Length s"]
    print(f"{name:28s} peak {peak:6.2f} dBFS  DC {dc:+.6f}  length {length:7.3f} s")
    if peak >= -1.0:
        fail(name, f"peak {peak} dBFS is not below -1 dBFS")
    if abs(dc) > 0.005:
        fail(name, f"DC offset {dc}")
    low, high = (30, 90) if music else (0.05, 3.0)
    if not low <= length <= high:
        fail(name, f"length {length} s is not within {low} to {high} s")
    for index, channel in enumerate(frames(path)):
        if music:
            steps = [abs(channel[i + 1] - channel[i]) for i in range(0, len(channel) - 1, 7)]
            typical = statistics.median(steps)
            wrap = abs(channel[0] - channel[-1])
            print(f"{'':28s} channel {index}: wrap step {wrap}, median step {typical}")
            if wrap > 5 * typical + 100:
                fail(name, f"channel {index} jumps by {wrap} where the loop wraps")
        elif max(abs(channel[0]), abs(channel[-1])) > 330:  # 1 % of full scale
            fail(name, f"starts or ends away from silence ({channel[0]}, {channel[-1]})")


def fail(name, message):
    failures.append(f"{name}: {message}")


def main():
    run = sys.argv[1]
    effects = sorted(glob.glob(os.path.join(run, "sounds", "*.wav")))
    music = sorted(glob.glob(os.path.join(run, "music", "*.ogg")))
    if not effects or len(music) < 2:
        fail(run, "expected effects in sounds/ and two loops in music/")
    for path in effects:
        check(path, False)
    for path in music:
        check(path, True)
    for message in failures:
        print("FAIL", message)
    print(f"sound check: {len(effects) + len(music)} files, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
