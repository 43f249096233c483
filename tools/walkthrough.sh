#!/bin/sh
# The walk-through of the game around the level, with real mouse events on a real window:
# start -> home -> level 1 (fresh installation: Play opens it directly) -> win -> Next -> map (the
# marker glides to level 2, then its play dialog opens) -> level 2 -> pause -> settings (colour
# symbols on) -> resume -> pause -> Home (the map) ->
# back button -> home -> settings -> Escape quits. A screenshot of each scene goes to the output folder.
#
# Usage: tools/walkthrough.sh [BUILD_DIR] [OUTPUT_DIR]   (defaults: build/dev, docs)
# Needs Xvfb, xdotool and ImageMagick's import; starts its own Xvfb when DISPLAY is unset.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/dev"}
out=${2:-"$root/docs"}
seed=7

name=walkthrough
display=:97
. "$root/tools/xsession.sh"

# The bot plans level 1's taps from the seed the game is started with.
"$plan_tool" 1 "$seed" >"$work/plan" || { echo "walkthrough: the plan for level 1 does not win" >&2; exit 1; }

SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data" --seed "$seed" --renderer software \
    >"$work/game.log" 2>&1 &
game_pid=$!
window=$(xdotool search --sync --name "Lantern Rescue" | head -n 1)

shot() { import -window "$window" "$out/$1"; step "screenshot $1"; }
wait_green() { is_green_soon "$@" || { echo "walkthrough: no green button at $1 $2" >&2; exit 1; }; }

sleep 1.2; shot scene-start.png
sleep 3.6; shot scene-home.png
step "Play (a fresh installation opens level 1)"; click 240 444
sleep 5.5; shot scene-level1.png
grep -E '^(swap|shoot|tap|lantern)' "$work/plan" | while read -r what x y; do
    step "$what at $x $y"; click "$x" "$y"
    # A lantern's use takes 2.8 s, and the lanterns' next entry holds play 0.8 s from 0.4 s later.
    case "$what" in swap) sleep 0.8 ;; tap) sleep 1.0 ;; lantern) sleep 4.4 ;; *) sleep 3.2 ;; esac
done
wait_green 416 516 120; sleep 0.3; shot scene-level1-win.png
step "Next: the map with level 2's dialog"; click 368 516
sleep 0.6; shot scene-map-marker.png
wait_green 310 536 40; sleep 0.3; shot scene-map-dialog.png
step "Play level 2"; click 240 536
sleep 8; shot scene-level2.png
step "a tap on the field closes level 2's tutorial"; click 240 300
sleep 1
step "pause"; click 36 760
sleep 1.2; shot scene-pause.png
step "settings, colour symbols on"; click 240 504
sleep 1.2; click 348 420
sleep 0.4; shot scene-game-settings.png
step "close the settings, resume"; click 240 548
sleep 1.2; click 240 300
sleep 1.2; shot scene-level2-symbols.png
step "pause"; click 36 760
sleep 1.2
step "Home"; click 240 436
sleep 2; shot scene-map.png
step "back to the home scene"; click 44 48
sleep 1.5; shot scene-home-again.png
step "settings"; click 160 628
sleep 1; shot scene-settings.png
step "close the settings"; click 240 548
sleep 1
step "Escape on the home scene quits"; xdotool key --window "$window" Escape
for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$game_pid" 2>/dev/null; then
    echo "walkthrough: the game did not quit from the home scene" >&2
    exit 1
fi
wait "$game_pid" || true
game_pid=""
step "done: the game quit from the home scene"
