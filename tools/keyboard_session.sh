#!/bin/sh
# The game played with the keyboard alone, with real key events on a real window: start -> home
# (the ring on Play) -> Enter -> level 1 (a fresh installation: Play opens it), its tutorials
# answered by a key, aimed in whole degrees by Left and Right taps, swapped by Down and shot by Up
# -> won -> Enter on the win menu's Next -> the map with level 2's play dialog -> Escape closes
# it, Escape goes home, Escape quits. Then each further level is started from the command line
# and won by keys the same way, a lantern its tutorial asks for used by Down (the ring comes to
# it) and Enter. The shots come from the autoplay bot (lantern-walkthrough-plan --keys); the
# ring on the title screen, the keys' aim and the win menu go to the output folder as
# keyboard-focus-ring.png, keyboard-aim.png and keyboard-win-menu.png.
#
# Usage: tools/keyboard_session.sh [BUILD_DIR] [OUTPUT_DIR] [LEVELS]   (defaults: build/dev, docs,
# "5": the first level whose tutorial asks for a lantern). Needs Xvfb, xdotool and ImageMagick's
# import; starts its own Xvfb (:96) when DISPLAY is unset.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/dev"}
out=${2:-"$root/docs"}
levels=${3:-5}
# A seed whose levels the bot wins in whole degrees.
seed=3

name=keyboard-session
display=:96
. "$root/tools/xsession.sh"

plan() {
    "$plan_tool" "$1" "$seed" --keys >"$work/plan" ||
        { echo "keyboard-session: no plan of level $1 in whole degrees wins (seed $seed)" >&2; cat "$work/plan" >&2; exit 1; }
}
# Starts the game with ARGS... and finds its window.
start() {
    SDL_AUDIODRIVER=dummy "$game" "$@" --data-dir "$work/data" --seed "$seed" --renderer software \
        >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(xdotool search --sync --name "Lantern Rescue" | head -n 1)
}

shot() { import -window "$window" "$out/$1"; step "screenshot $1"; }
# One key pressed and released. The game reads a window at rest a few ticks at a time, and a
# second press of a key within one read would be lost: taps are spaced well apart.
key() { xdotool key --window "$window" --delay 0 "$1"; sleep 0.12; }
fail() {
    import -window "$window" "$work/failed.png" 2>/dev/null && cp "$work/failed.png" "$out/keyboard-session-failed.png"
    echo "keyboard-session: $* (screenshot keyboard-session-failed.png)" >&2
    exit 1
}

# Plays the plan in $work/plan by keys; with a picture name, takes it of the first shot's aim.
play_plan() {
    aim=90  # the keys' aim starts straight up and keeps its angle from shot to shot
    shots=0
    while read -r what angle; do
        case "$what" in
            tap) step "a key answers the tutorial"; key Left; sleep 1.0 ;;
            lantern)
                # A lantern's use takes 2.8 s, and the lanterns' next entry holds play 0.8 s
                # from 0.4 s later.
                step "Down brings the ring to the lantern, Enter uses it"
                key Down; sleep 0.3; key Return; sleep 4.4 ;;
            swap) step "Down swaps"; key Down; sleep 0.8 ;;
            shoot)
                turns=$((angle - aim)); side=Left
                if [ "$turns" -lt 0 ]; then turns=$((-turns)); side=Right; fi
                step "$side x $turns to $angle degrees, Up shoots"
                i=0
                while [ "$i" -lt "$turns" ]; do key "$side"; i=$((i + 1)); done
                aim=$angle
                shots=$((shots + 1))
                # The guide of the first shot, turned by the keys alone, as a drag would show it.
                if [ "$shots" -eq 1 ] && [ -n "${1:-}" ]; then sleep 0.3; shot "$1"; fi
                key Up; sleep 3.2 ;;
            result) ;;
            *) fail "the plan has a step no key makes: $what" ;;
        esac
    done <"$work/plan"
}

plan 1
start
sleep 5
step "Down: the ring comes to Play"; key Down
sleep 0.6; shot keyboard-focus-ring.png
step "Enter presses Play (a fresh installation opens level 1)"; key Return
sleep 5.5
play_plan keyboard-aim.png
wait_next_button 120 || fail "level 1 was not won"
sleep 2.5; shot keyboard-win-menu.png  # the stars and the coins counted
step "Enter presses Next: the map, and level 2's play dialog"; key Return
is_green_soon 310 536 60 || fail "no play dialog on the map after Next"
sleep 0.5
step "Escape closes the dialog"; key Escape
sleep 1.2
is_green_soon 310 536 1 && fail "Escape left the play dialog open"
step "Escape goes home"; key Escape
sleep 2
step "Escape on the home scene quits"; key Escape
for _ in 1 2 3 4 5 6 7 8 9 10; do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.5
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not quit from the home scene"
wait "$game_pid" || true
game_pid=""

for level in $levels; do
    plan "$level"
    start play --level "$level"
    # The intro, the ready-go banner and the first tutorial's 0.8 s hold.
    sleep 6
    play_plan
    wait_next_button 120 || fail "level $level was not won"
    step "level $level won"
    stop_game
done
step "done: home -> level 1 won -> map -> home -> quit, then level(s) $levels won, by keys alone"
