#!/usr/bin/env python3
"""Writes docs/performance.md from a folder of tools/frame-cost.sh runs: the medians of every
figure over the runs, beside the peers' figures, the targets, and the profile of one run."""
import json
import os
import platform
import re
import statistics
import subprocess
import sys
import time

work, out = sys.argv[1], sys.argv[2]
here = os.path.dirname(os.path.abspath(__file__))


def read_runs():
    runs = []
    for name in sorted(os.listdir(work)):
        if re.fullmatch(r"run-\d+\.jsonl", name):
            with open(os.path.join(work, name)) as f:
                runs.append([json.loads(line) for line in f if line.startswith("{")])
    return runs


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


runs = read_runs()
phases = [r["phase"] for r in runs[0] if "phase" in r]


def phase_value(name, key):
    return median([next((r[key] for r in run if r.get("phase") == name), None) for run in runs])


def process_value(key):
    return median([next((r[key] for r in run if key in r), None) for run in runs])


def pct(name, key):
    return 100 * phase_value(name, key) / 1000 / phase_value(name, "seconds")


autoplay = []
for name in sorted(os.listdir(work)):
    m = re.fullmatch(r"autoplay-(\d+)\.json", name)
    if not m:
        continue
    with open(os.path.join(work, name)) as f:
        frames = json.loads(f.read().strip().splitlines()[-1])["frames"]
    with open(os.path.join(work, "autoplay-%s.time" % m.group(1))) as f:
        wall, user, system = (float(v) for v in f.read().split()[-3:])
    autoplay.append((frames, wall, user + system))
ticks_per_cpu_second = median([f / c for f, _, c in autoplay if c > 0])
ticks_per_wall_second = median([f / w for f, w, _ in autoplay if w > 0])

with open(os.path.join(work, "load")) as f:
    loads = [float(line.split(":")[1].split()[0]) for line in f if ":" in line]
cores = os.cpu_count() or 1
cpu = "unknown CPU"
try:
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
except OSError:
    pass
loaded = max(loads) > cores / 4

play = pct("play", "game_cpu_ms") + pct("play", "x_cpu_ms")
rest_phases = [p for p in ("home", "map-rest", "paused", "win-popup") if p in phases]
busy_phases = [p for p in ("blast", "victory", "drop") if p in phases]
# The peak up to the end of play, before the resizes take the window to larger sizes.
peak_mib = phase_value("play", "peak_rss_kib") / 1024
peak_all_mib = process_value("peak_rss_kib") / 1024
resize_growth = (process_value("rss_after_kib") - process_value("rss_before_kib")) / 1024
threads = next((r["threads"] for r in runs[0] if r.get("phase") == "play"), {})
thread_count = sum(threads.values())
victory_busy_pct = 100 * phase_value("victory", "busiest_half_second_ms") / 1000 / 0.5
launch = process_value("launch_to_first_frame_ms")


def ok(met):
    return "met" if met else "**not met**"


lines = []
w = lines.append
w("# Frame cost")
w("")
w("Written by `tools/frame-cost.sh` (the harness: `lantern-frame-cost` plays "
  "`tools/frame-cost/phases.txt` in the windowed game under an Xvfb of its own); do not edit by "
  "hand: change `tools/frame-cost/notes.md` or the harness and run it again.")
w("")
w("- Machine: %s, %d cores, Linux %s; measured %s." % (cpu, cores, platform.release(),
                                                      time.strftime("%Y-%m-%d %H:%M")))
w("- SDL's software renderer, a 480 x 800 window, 60 ticks a second; sound on the dummy driver "
  "(the music is decoded and mixed as on a sound card).")
w("- Medians of %d runs. CPU is the kernel's count of each process's user + system time (what "
  "/proc/PID/stat gives as utime + stime, read at nanoseconds: its 10 ms ticks are too coarse for "
  "a scene at rest), for the game and for the X server." % len(runs))
if loaded:
    w("- **Measured under load**: the machine's load average was %.1f to %.1f on %d cores while "
      "the harness ran (other builds); CPU time is less sensitive to that than wall time, but "
      "caches and frequency are shared, so figures on a quiet machine are lower." %
      (min(loads), max(loads), cores))
w("")
w("## Beside the peers")
w("")
w("The peers' figures and the figures before this work were measured side by side under one Xvfb "
  "(median of 5 runs, % of one core); the last column is ours now over the best peer.")
w("")
w("| figure | Frozen Bubble | XBubble | Lantern Rescue before | Lantern Rescue now | ratio |")
w("| --- | --- | --- | --- | --- | --- |")
w("| play, game + X server (%% of a core) | 3.4 + 0.5 | 0.3 + 0.5 | 2.4 + 0.8 | %.1f + %.1f | %.1f |"
  % (pct("play", "game_cpu_ms"), pct("play", "x_cpu_ms"), play / 0.8))
w("| win popup at rest, game (%% of a core) | | | 17.7-18.6 | %.1f | |" % pct("win-popup", "game_cpu_ms"))
w("| victory's busiest half second (%% of a core; ours: 29 shots thrown up under the confetti) | | | 8.3-8.9 | %.1f | |" % victory_busy_pct)
w("| peak memory (MiB) | | 17 | 51 | %.0f | %.1f |" % (peak_mib, peak_mib / 17))
w("| memory after window resizes (MiB) | | | 287 after 2,900 | %+.0f after 500 | |" % resize_growth)
w("| threads in play | | | 17 | %d | |" % thread_count)
w("| frames per second | 50 | 50 | 60 | 60 | |")
w("")
w("## Targets")
w("")
w("| target | measured | |")
w("| --- | --- | --- |")
for p in rest_phases:
    game = pct(p, "game_cpu_ms")
    w("| at rest, %s: game + X <= 0.2 %% | %.2f + %.2f %% (main thread %.2f %%) | %s |" % (
        p, game, pct(p, "x_cpu_ms"), pct(p, "main_thread_cpu_ms"),
        ok(game + pct(p, "x_cpu_ms") <= 0.2)))
w("| play (a shot a second): game + X <= 0.8 %% | %.2f %% | %s |" % (play, ok(play <= 0.8)))
for p in busy_phases:
    v = phase_value(p, "busiest_half_second_p99_ms")
    w("| %s: busiest half second <= 4 ms a frame at p99 | %.2f ms | %s |" % (p, v, ok(v <= 4)))
w("| peak memory in play <= 40 MiB | %.0f MiB (%.0f MiB over the whole run, with the window resized up to 720 x 1200) | %s |" % (peak_mib, peak_all_mib, ok(peak_mib <= 40)))
w("| 500 resizes: <= 10 MiB above the start | %+.1f MiB | %s |" % (resize_growth, ok(resize_growth <= 10)))
w("| no idle thread | %s | see notes |" % ", ".join("%s x%d" % kv for kv in sorted(threads.items())))
w("| launch to first presented frame <= 35 ms | %.0f ms | %s |" % (launch, ok(0 <= launch <= 35)))
w("| headless autoplay >= 100,000 ticks/s, whole process | %.0f per CPU second (%.0f per wall second) | %s |"
  % (ticks_per_cpu_second, ticks_per_wall_second, ok(ticks_per_cpu_second >= 100000)))
w("")
w("## Phases")
w("")
w("Each phase of `tools/frame-cost/phases.txt`. Presented: frames that changed pixels on the "
  "window. Frame cost: the game's main-thread CPU from the start of a loop turn (input, ticks, "
  "draw list) to the end of its present, over presented frames.")
w("")
w("| phase | seconds | presented | game % | main thread % | X % | frame p50 ms | frame p99 ms | busiest 0.5 s p99 ms |")
w("| --- | --- | --- | --- | --- | --- | --- | --- | --- |")
for p in phases:
    w("| %s | %.1f | %.0f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |" % (
        p, phase_value(p, "seconds"), phase_value(p, "presented"), pct(p, "game_cpu_ms"),
        pct(p, "main_thread_cpu_ms"), pct(p, "x_cpu_ms"), phase_value(p, "frame_p50_ms"),
        phase_value(p, "frame_p99_ms"), phase_value(p, "busiest_half_second_p99_ms")))
w("")
profile = os.path.join(work, "profile")
if os.path.exists(profile) and os.path.getsize(profile) > 0:
    w("## Profile of one run")
    w("")
    w("`perf record -g` over the whole script, the game's main thread, by library and symbol:")
    w("")
    w("```")
    lines.extend(l.rstrip() for l in open(profile))
    w("```")
    w("")
with open(os.path.join(here, "notes.md")) as f:
    lines.append(f.read().rstrip())
with open(out, "w") as f:
    f.write("\n".join(lines) + "\n")
