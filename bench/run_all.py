#!/usr/bin/env python3
"""Runs the drawing, game, start-up and memory benchmarks of the bench build
in one go and prints their tables for the README's Performance section.

Usage: run_all.py BUILD_DIR [ROUNDS]   (on an X display, with Mesa's llvmpipe)

Figures are ratios taken within this one run: for every row, our drawing
benchmark and its yardstick (SDL2's renderer) run back to back, ROUNDS times,
and the medians of the rates and of the round-by-round ratios are reported. The physics benchmark has a script of its own
(scripts/bench-physics); any other benchmark is run once and listed as Google
Benchmark reports it.
"""
import configparser
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1])
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
BENCH = os.path.join(BUILD, "bench")
RUN = os.path.join(BUILD, "run")
SPRITE_COUNTS = [100, 500, 2000, 5000]
WORK = tempfile.mkdtemp(prefix="corvantis-bench-")  # benchmarks write their files here
LAST_PEAK_KIB = {}  # binary -> peak resident memory of its last run


def run_benchmark(binary, extra_env=None, args=()):
    """Google Benchmark results of one binary: {name: record}."""
    env = dict(os.environ, **(extra_env or {}))
    out = os.path.join(WORK, binary + ".json")
    process = subprocess.Popen([os.path.join(BENCH, binary), "--benchmark_out=" + out,
                                "--benchmark_out_format=json", *args],
                               cwd=WORK, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        sys.exit(f"{binary} failed with status {status}")
    LAST_PEAK_KIB[binary] = usage.ru_maxrss
    with open(out) as f:
        results = json.load(f)["benchmarks"]
    # "BM_Sprites/100/min_time:2.000/real_time" is reported as "BM_Sprites/100".
    return {"/".join(p for p in r["name"].split("/") if ":" not in p and p != "real_time"): r
            for r in results}


def fps(results, name):
    return results[name]["fps"]


def paired(name, ours_name=None):
    """fps of ours and of SDL2 for one benchmark, run back to back ROUNDS
    times: (median ours, median SDL2, median of the round-by-round ratios).
    ours_name, when given, is the benchmark of ours set against SDL2's name."""
    ours_name = ours_name or name
    ours, sdl2 = [], []
    for _ in range(ROUNDS):
        ours.append(fps(run_benchmark("display_bench", None,
                                      ["--benchmark_filter=" + ours_name + "/"]), ours_name))
        sdl2.append(fps(run_benchmark("sdl2_renderer_bench", None,
                                      ["--benchmark_filter=" + name + "/"]), name))
    ratio = statistics.median(a / b for a, b in zip(ours, sdl2))
    return statistics.median(ours), statistics.median(sdl2), ratio


def drawing_table():
    rows = [("BM_EmptyFrame", "0 (empty frame)")]
    rows += [(f"BM_Sprites/{n}", str(n)) for n in SPRITE_COUNTS]
    measured = {name: paired(name) for name, _ in rows}
    bilinear = {name: paired(name, name.replace("Sprites", "SpritesBilinear"))
                for name, _ in rows[1:]}
    ours_empty, sdl2_empty, _ = measured["BM_EmptyFrame"]
    print("### Drawing: display list against SDL2's renderer\n")
    print("| sprites | ours fps | ours / own empty frame | SDL2 fps | SDL2 / own empty frame"
          " | ours / SDL2 | ours bilinear / SDL2 |")
    print("|---:|---:|---:|---:|---:|---:|---:|")
    for name, label in rows:
        a, b, ratio = measured[name]
        matched = f"{bilinear[name][2]:.2f}" if name in bilinear else "–"
        print(f"| {label} | {a:.1f} | {a / ours_empty:.4f} | {b:.1f} | {b / sdl2_empty:.4f} "
              f"| {ratio:.2f} | {matched} |")
    print()

    print("### Drawing: sdl12-compat's OpenGL scaling\n")
    print("| frame | scaling off fps | scaling on fps | on / off |")
    print("|---|---:|---:|---:|")
    for name, label in [("BM_EmptyFrame", "empty frame"), ("BM_Sprites/100", "100 sprites")]:
        flt = ["--benchmark_filter=" + name + "/"]
        off, on = [], []
        for _ in range(ROUNDS):
            off.append(fps(run_benchmark("display_bench", None, flt), name))
            on.append(fps(run_benchmark("display_bench", {"SDL12COMPAT_OPENGL_SCALING": "1"},
                                        flt), name))
        ratio = statistics.median(b / a for a, b in zip(off, on))
        print(f"| {label} | {statistics.median(off):.1f} | {statistics.median(on):.1f} "
              f"| {ratio:.2f} |")
    print()


def video_settings():
    """(width, height, samples) of the default content's sysconfig.ini."""
    settings = configparser.ConfigParser(inline_comment_prefixes=(";",))
    settings.read(os.path.join(RUN, "sysconfig.ini"))
    video = settings["video"]
    return video.get("width", "800"), video.get("height", "600"), video.get("samples", "0")


def first_frame(command, cwd):
    """Seconds from starting the program to its first presented frame, and its
    peak resident memory in KiB: first_frame_shim ends it at that frame."""
    stamp = os.path.join(WORK, "first-frame")
    if os.path.exists(stamp):
        os.remove(stamp)
    env = dict(os.environ, LD_PRELOAD=os.path.join(BENCH, "libfirst_frame_shim.so"),
               FIRST_FRAME_FILE=stamp)
    start = time.clock_gettime(time.CLOCK_MONOTONIC)
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0 or not os.path.exists(stamp):
        sys.exit(f"{command[0]} ended without presenting a frame (status {status})")
    with open(stamp) as f:
        return float(f.read()) - start, usage.ru_maxrss


def startup_table():
    width, height, samples = video_settings()
    bare_command = [os.path.join(BENCH, "bare_window"), width, height, samples]
    bare, game = [], []
    for _ in range(ROUNDS * 3):
        bare.append(first_frame(bare_command, WORK))
        game.append(first_frame([os.path.join(RUN, "corvantis")], RUN))
    ratio = statistics.median(g[0] / b[0] for b, g in zip(bare, game))
    print("### Start-up: program start to the first presented frame\n")
    print(f"Default content, {width} × {height}, {samples} samples; the bare program "
          "opens the same window.\n")
    print("| program | start-up (ms) | ratio to the bare program |")
    print("|---|---:|---:|")
    print(f"| bare SDL 1.2 + OpenGL window | {statistics.median(b[0] for b in bare) * 1000:.0f}"
          " | 1 |")
    print(f"| Corvantis | {statistics.median(g[0] for g in game) * 1000:.0f} | {ratio:.2f} |")
    print()
    return statistics.median(b[1] for b in bare)


def game_tables(bare_peak_kib):
    if not os.path.exists(os.path.join(BENCH, "play_bench")):
        return
    names = [("BM_EmptyFrame", "empty frame (clear and present)"),
             ("BM_Menu", "menu shown"), ("BM_PlayStart", "start of play"),
             ("BM_HeavyScene", "100 enemies, 200 shots, 20 explosions")]
    for samples in ["4", "0"]:
        runs = [run_benchmark("play_bench", {"CORVANTIS_SAMPLES": samples}) for _ in range(ROUNDS)]
        rate = lambda r, n: r[n]["items_per_second"]
        print(f"### The game: frames per second, {samples} samples\n")
        print("| frame | fps | ratio to the empty frame |")
        print("|---|---:|---:|")
        for name, label in names:
            ratio = statistics.median(rate(r, name) / rate(r, "BM_EmptyFrame") for r in runs)
            print(f"| {label} | {statistics.median(rate(r, name) for r in runs):.1f} "
                  f"| {ratio:.4f} |")
        print()

    heavy = run_benchmark("play_bench", None, ["--benchmark_filter=BM_HeavyScene"])
    peak = LAST_PEAK_KIB["play_bench"]
    texture_kib = heavy["BM_HeavyScene"]["texture_bytes"] / 1024
    print("### Memory: peak resident set in the heavy scene\n")
    print("| program | peak resident (MiB) |")
    print("|---|---:|")
    print(f"| bare SDL 1.2 + OpenGL window | {bare_peak_kib / 1024:.1f} |")
    print(f"| loaded textures (their texels) | {texture_kib / 1024:.1f} |")
    print(f"| allowance: bare + twice the textures | {(bare_peak_kib + 2 * texture_kib) / 1024:.1f} |")
    print(f"| Corvantis, heavy scene | {peak / 1024:.1f} |")
    print()


def generic_table(binary):
    results = run_benchmark(binary)
    print(f"### {binary}\n")
    print("| benchmark | real time | counters |")
    print("|---|---:|---|")
    for name, r in results.items():
        counters = ", ".join(f"{k} {v:.4g}" for k, v in r.items()
                             if isinstance(v, float) and k not in
                             ("real_time", "cpu_time", "iterations", "repetitions",
                              "repetition_index", "threads", "family_index",
                              "per_family_instance_index"))
        print(f"| {name} | {r['real_time']:.4g} {r['time_unit']} | {counters} |")
    print()


def main():
    tabled = {"display_bench", "sdl2_renderer_bench", "play_bench", "physics_vs_box2d_bench"}
    print(f"Machine: {machine()}\n")
    drawing_table()
    game_tables(startup_table())
    sources = os.listdir(os.path.dirname(os.path.abspath(__file__)))
    for binary in sorted(f[:-4] for f in sources if f.endswith("_bench.cpp")):
        if binary not in tabled:
            generic_table(binary)


def machine():
    lscpu = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
    model = next((line.split(":", 1)[1].strip() for line in lscpu.splitlines()
                  if line.startswith("Model name")), "unknown processor")
    renderer = ""
    if shutil.which("glxinfo"):
        renderer = subprocess.run(["glxinfo", "-B"], capture_output=True, text=True).stdout
    device = next((line.split(":", 1)[1].strip() for line in renderer.splitlines()
                   if "OpenGL renderer string" in line), "Mesa's software OpenGL")
    return f"{model}, {os.cpu_count()} cores, {device}"


if __name__ == "__main__":
    main()
