#!/bin/sh
# A player's first session with real mouse events on a real window: levels 1 to 5 from a fresh
# installation with the tutorials on, each level started straight from the command line with the
# same seed as its plan, every tutorial answered and every level won. The taps come from the
# autoplay bot (lantern-walkthrough-plan), the tutorials' answers among them; a screenshot of each
# won level goes to the output folder.
#
# Usage: tools/first_session.sh [BUILD_DIR] [OUTPUT_DIR] [LEVELS]   (defaults: build/dev, docs,
# "1 2 3 4 5"). Needs Xvfb, xdotool and ImageMagick's import; starts its own Xvfb (:98) when
# DISPLAY is unset.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/dev"}
out=${2:-"$root/docs"}
levels=${3:-"1 2 3 4 5"}
seed=7

name=first-session
display=:98
. "$root/tools/xsession.sh"

for level in $levels; do
    "$plan_tool" "$level" "$seed" >"$work/plan" ||
        { echo "first-session: the plan for level $level does not win" >&2; exit 1; }
    SDL_AUDIODRIVER=dummy "$game" play --level "$level" --data-dir "$work/data" --seed "$seed" \
        --renderer software >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(xdotool search --sync --name "Lantern Rescue" | head -n 1)
    # The intro, the ready-go banner and the first tutorial's 0.8 s hold.
    sleep 6
    grep -E '^(swap|shoot|tap|lantern)' "$work/plan" | while read -r what x y; do
        step "level $level: $what at $x $y"; click "$x" "$y"
        # A lantern's use takes 2.8 s, and the lanterns' next entry holds play 0.8 s from 0.4 s later.
        case "$what" in swap) sleep 0.8 ;; tap) sleep 1.0 ;; lantern) sleep 4.4 ;; *) sleep 3.2 ;; esac
    done
    if ! wait_next_button 120; then
        import -window "$window" "$out/first-session-level$level-failed.png"
        echo "first-session: level $level was not won (screenshot first-session-level$level-failed.png)" >&2
        exit 1
    fi
    sleep 0.3
    import -window "$window" "$out/first-session-level$level.png"
    step "level $level won"
    stop_game
done
step "done: levels $levels won with their tutorials"
