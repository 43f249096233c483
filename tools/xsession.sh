# What the scripts that play the game with real mouse or key events on a real window share: the
# game and the bot's planner of the build, the check that they and the X tools are there, a
# scratch folder and the clean-up of the game and the X server, an Xvfb of their own when DISPLAY
# is unset, a tap, a wait for a button's green and one for the win popup's Next button. Sourced
# (POSIX sh) after setting `name` (the prefix of their lines), `build` (the build folder) and
# `display` (the Xvfb display to start); `window` is the game's window id.

game="$build/app/lantern-rescue"
plan_tool="$build/tools/lantern-walkthrough-plan"
for tool in xdotool import; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing (apt-get install xdotool imagemagick)" >&2; exit 2; }
done
[ -x "$game" ] && [ -x "$plan_tool" ] || { echo "$name: build $build first (expected $game and $plan_tool)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
    command -v Xvfb >/dev/null || { echo "$name: no DISPLAY and no Xvfb" >&2; exit 2; }
    DISPLAY=$display
    Xvfb "$DISPLAY" -screen 0 480x800x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY
    sleep 1
fi

step() { echo "$name: $*"; }
# Ends the running game, if any, and waits for it.
stop_game() {
    [ -n "$game_pid" ] || return 0
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=""
}
# A click at window pixels (origin top left), pressed and released like a finger tap.
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.05
    xdotool mousedown 1
    sleep 0.08
    xdotool mouseup 1
}
# Waits, up to TRIES looks a quarter second apart, until the window pixel at X Y is the green of
# a play or next button (a popup is up); 1 when it never is.
is_green_soon() {
    tries=0
    while [ "$tries" -lt "$3" ]; do
        rgb=$(import -window "$window" -crop "1x1+$1+$2" +repage txt:- 2>/dev/null | tail -n 1 |
              sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
        set -- "$1" "$2" "$3" $rgb
        if [ $# -eq 6 ] && [ "$5" -gt $(($4 + 60)) ] && [ "$5" -gt $(($6 + 60)) ]; then return 0; fi
        set -- "$1" "$2" "$3"
        tries=$((tries + 1))
        sleep 0.25
    done
    return 1
}
# The win popup's Next button: green at both ends of the button on two looks a quarter second
# apart, so that a green bubble thrown up by the victory sequence through one point is no win.
# Up to TRIES looks; 1 when the button never comes.
wait_next_button() {
    looks=0
    while [ "$looks" -lt "$1" ]; do
        if is_green_soon 320 516 1 && is_green_soon 416 516 1; then
            sleep 0.25
            is_green_soon 320 516 1 && is_green_soon 416 516 1 && return 0
        fi
        looks=$((looks + 1))
    done
    return 1
}
