#!/usr/bin/env python3
"""Runs every benchmark of the bench build in one go and prints the tables of
the README's Performance section.

Usage: run_all.py BUILD_DIR [ROUNDS]   (on an X display, with Mesa's llvmpipe)

Figures are ratios taken within this one run: for every row, our drawing
benchmark and its yardstick (SDL2's renderer) run back to back, ROUNDS times,
and the medians of the rates and of the round-by-round ratios are reported. Benchmarks this script has no table for are run once
and listed as Google Benchmark reports them.
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

BUILD = sys.argv[1]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
BENCH = os.path.join(BUILD, "bench")
SPRITE_COUNTS = [100, 500, 2000, 5000]


def run_benchmark(binary, extra_env=None, args=()):
    """Google Benchmark results of one binary: {name: record}."""
    env = dict(os.environ, **(extra_env or {}))
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([os.path.join(BENCH, binary), "--benchmark_out=" + out.name,
                        "--benchmark_out_format=json", *args],
                       env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(out.name) as f:
            results = json.load(f)["benchmarks"]
    # "BM_Sprites/100/min_time:2.000/real_time" is reported as "BM_Sprites/100".
    return {"/".join(p for p in r["name"].split("/") if ":" not in p and p != "real_time"): r
            for r in results}


def fps(results, name):
    return results[name]["fps"]


def paired(name, ours_env=None):
    """fps of ours and of SDL2 for one benchmark, run back to back ROUNDS
    times: (median ours, median SDL2, median of the round-by-round ratios)."""
    flt = ["--benchmark_filter=" + name + "/"]
    ours, sdl2 = [], []
    for _ in range(ROUNDS):
        ours.append(fps(run_benchmark("display_bench", ours_env, flt), name))
        sdl2.append(fps(run_benchmark("sdl2_renderer_bench", None, flt), name))
    ratio = statistics.median(a / b for a, b in zip(ours, sdl2))
    return statistics.median(ours), statistics.median(sdl2), ratio


def drawing_table():
    rows = [("BM_EmptyFrame", "0 (empty frame)")]
    rows += [(f"BM_Sprites/{n}", str(n)) for n in SPRITE_COUNTS]
    measured = {name: paired(name) for name, _ in rows}
    ours_empty, sdl2_empty, _ = measured["BM_EmptyFrame"]
    print("### Drawing: display list against SDL2's renderer\n")
    print("| sprites | ours fps | ours / own empty frame | SDL2 fps | SDL2 / own empty frame"
          " | ours / SDL2 |")
    print("|---:|---:|---:|---:|---:|---:|")
    for name, label in rows:
        a, b, ratio = measured[name]
        print(f"| {label} | {a:.1f} | {a / ours_empty:.4f} | {b:.1f} | {b / sdl2_empty:.4f} "
              f"| {ratio:.2f} |")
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
    tabled = {"display_bench", "sdl2_renderer_bench"}
    drawing_table()
    for binary in sorted(os.listdir(BENCH)):
        path = os.path.join(BENCH, binary)
        if binary.endswith("_bench") and binary not in tabled and os.access(path, os.X_OK):
            generic_table(binary)


if __name__ == "__main__":
    main()
