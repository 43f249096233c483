#!/bin/sh
# The frame-cost harness in one command: the windowed game under its own Xvfb, played through
# tools/frame-cost/phases.txt RUNS times (default 5), the headless autoplay of level 1 timed as a
# whole process as many times, and docs/performance.md written from the medians, with a profile
# of one more run when perf is installed.
#
# Usage: tools/frame-cost.sh [BUILD_DIR] [RUNS]   (defaults: build/release, 5)
# Needs Xvfb; build BUILD_DIR first (cmake --preset release && cmake --build build/release).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/release"}
runs=${2:-5}
tool="$build/tools/lantern-frame-cost"
game="$build/app/lantern-rescue"
[ -x "$tool" ] && [ -x "$game" ] || { echo "frame-cost: build $build first (expected $tool and $game)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "frame-cost: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }

# The raw runs stay beside the build, so that the note can be written again from them
# (python3 tools/frame-cost/report.py "$work" docs/performance.md).
work="$build/frame-cost-runs"
rm -rf "$work"
mkdir -p "$work"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# A display of our own, large enough for the resizes, so that its server's CPU is the game's.
display=:$(( 80 + $$ % 100 ))
Xvfb "$display" -screen 0 1280x1280x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY="$display" SDL_AUDIODRIVER=dummy

load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "load before: $(load)" >"$work/load"
i=1
while [ "$i" -le "$runs" ]; do
    echo "frame-cost: run $i of $runs"
    LR_LAUNCH_NS=$(date +%s%N) "$tool" "$root/tools/frame-cost/phases.txt" --xserver-pid "$xvfb_pid" \
        >"$work/run-$i.jsonl" 2>"$work/run-$i.err" || { cat "$work/run-$i.err" >&2; exit 1; }
    # The headless autoplay of a whole level, process and all: its ticks over its CPU time, in
    # microseconds from wait4 (/usr/bin/time counts in 10 ms steps, about a whole run). Spawned,
    # not forked: a forked child is charged for copying and dropping python's own memory (about
    # 2 ms) before its exec.
    python3 -c 'import os, sys, time
start = time.monotonic()
pid = os.posix_spawn(sys.argv[2], sys.argv[2:], os.environ)
_, status, use = os.wait4(pid, 0)
with open(sys.argv[1], "w") as out:
    out.write("%.6f %.6f %.6f\n" % (time.monotonic() - start, use.ru_utime, use.ru_stime))
sys.exit(os.waitstatus_to_exitcode(status))' "$work/autoplay-$i.time" \
        "$game" play --level 1 --autoplay --headless --seed "$i" >"$work/autoplay-$i.json"
    echo "load after run $i: $(load)" >>"$work/load"
    i=$((i + 1))
done

if command -v perf >/dev/null && perf record -q -g -o "$work/perf.data" -- "$tool" \
        "$root/tools/frame-cost/phases.txt" >/dev/null 2>&1; then
    perf report -i "$work/perf.data" --stdio --no-children --sort dso,sym --comm lantern-frame-c \
        2>/dev/null | grep -E '^ +[0-9.]+%' | head -n 15 >"$work/profile"
fi

python3 "$root/tools/frame-cost/report.py" "$work" "$root/docs/performance.md"
echo "frame-cost: wrote $root/docs/performance.md"
