#!/usr/bin/env bash
# Previews the sprites in assets/art at game scale (480 x 800 window: 100 SVG units = 80 px).
#   tools/art_preview.sh [out.png]         labelled contact sheet (default docs/art-sheet.png);
#                                          fails on any file rsvg-convert cannot read or that is blank
#   tools/art_preview.sh --mock [out.png]  a mock game screen (default docs/art-mock.png): sky,
#                                          village, a board with overlays, the cat rig, lanterns
# ART_ZOOM=1.6 gives the sheet a close look. Needs rsvg-convert and ImageMagick.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mock() {
  local out="${1:-$root/docs/art-mock.png}"
  zoom=0.8 # 480 x 800 window: 1 world unit = 80 px = 100 SVG units
  for svg in "$root"/assets/art/*.svg; do
    rsvg-convert -z "$zoom" "$svg" -o "$tmp/$(basename "$svg" .svg).png"
  done
  args=()
  # place SPRITE CX CY: centre the sprite on a screen pixel, as the engine pivots on the centre.
  place() {
    local size w h
    size="$(identify -format '%w %h' "$tmp/$1.png")"
    w="${size% *}" h="${size#* }"
    args+=("$tmp/$1.png" -geometry "+$(($2 - w / 2))+$(($3 - h / 2))" -composite)
  }
  # tinted SPRITE COLOUR NAME: a colour-multiplied copy, as the engine tints white sprites.
  tinted() {
    convert "$tmp/$1.png" \( +clone -fill "$2" -colorize 100 \) -compose multiply -composite \
      \( "$tmp/$1.png" -alpha extract \) -compose copy-opacity -composite "$tmp/$3.png"
  }
  place sky 240 400
  place village 240 700
  place hud_bar 240 36
  place board_frame 240 88
  declare -A colour=([b]=bubble_blue [r]=bubble_red [y]=bubble_yellow [g]=bubble_green
    [p]=bubble_purple [k]=bubble_pink [w]=bubble_white)
  declare -A special=([M]=metal [I]=ice [D]=death [S]=spike [R]=rainbow [F]=power_fire
    [W]=power_water [V]=power_vine [U]=power_sun [c]=cloud [G]=gift [X]=smoke [N]=cannon
    [T]=lantern_drain [E]=dragon_egg [0]=bumper_0 [1]=bumper_1 [2]=bumper_2 [?]=bubble_random)
  declare -A overlay=([K]=kid [B]=badboon [P]=plus [L]=lock_19 [C]=chain_16 [Q]=question
    [O]=lantern_filler [H]=chain_35 [J]=chain_38 [Z]=lock_44 [Y]=lock_47)
  rows=(
    "b b r r y y g g b b r r"
    "bK r M yC yL yC g I b rB r"
    "g g bQ y S k k p p r rP b"
    "g c bH bC bY D kK p 0 y y"
    "r rO F b b W y G g g N"
    "y 1 p pK p R T b bO b E"
    "bL r r X g gK y 2 V U ?"
    "k b bK w w y yZ rC rJ g g"
  )
  y=124
  for r in "${!rows[@]}"; do
    x=$((20 + (r % 2) * 20))
    for cell in ${rows[$r]}; do
      base="${cell:0:1}"
      over="${cell:1:1}"
      if [ -n "${colour[$base]:-}" ]; then place "${colour[$base]}" $x $y; else place "${special[$base]}" $x $y; fi
      if [ -n "$over" ]; then place "${overlay[$over]}" $x $y; fi
      x=$((x + 40))
    done
    y=$((y + 35))
  done
  # Aim line, launcher, cat rig (offsets in SVG units from the body centre, y down).
  tinted trajectory_dot '#ffe9a8' dot_t
  for i in 1 2 3 4 5 6 7 8; do place dot_t $((240 - i * 6)) $((650 - i * 26)); done
  place launcher_base 240 762
  cx=196 cy=704
  place cat_tail $((cx - 62)) $((cy + 24))
  place cat_body $cx $cy
  place cat_head $cx $((cy - 60))
  place cat_eyes_open $cx $((cy - 65))
  place cat_mouth_smile $cx $((cy - 39))
  place bubble_red 262 690
  place cat_paw $((cx + 48)) $((cy - 12))
  place bubble_blue 330 755
  # Lanterns: water glow (tinted, partly filled) behind the paper frame.
  i=0
  for entry in red:#ff5a44:36:62 blue:#45a8ff:84:30 green:#5ad04e:396:100 yellow:#ffd23a:444:70; do
    IFS=: read -r name hex lx fill <<<"$entry"
    tinted lantern_glow "$hex" "glow_$name"
    h=$(identify -format '%h' "$tmp/glow_$name.png")
    keep=$((h * fill / 100))
    convert "$tmp/glow_$name.png" -gravity south -crop "x$keep+0+0" +repage -background none \
      -extent "x$h" "$tmp/glow_$name.png"
    ly=$((744 - i % 2 * 8))
    if [ "$fill" = 100 ]; then tinted lantern_full_halo "$hex" "halo_$name"; place "halo_$name" $lx $ly; fi
    place "glow_$name" $lx $((ly - 1))
    place "lantern_$name" $lx $ly
    i=$((i + 1))
  done
  place coin 28 34
  place counter_badge 92 34
  place star_small 300 58
  place star_small 360 58
  place starbar_frame 330 34
  place icon_pause 452 34
  convert -size 480x800 xc:black "${args[@]}" +dither -colors 256 PNG8:"$out"
  echo "wrote $out ($(du -k "$out" | cut -f1) KB)"
}

sheet() {
  local out="${1:-$root/docs/art-sheet.png}"
  status=0
  tiles=()
  for svg in "$root"/assets/art/*.svg; do
    name="$(basename "$svg" .svg)"
    png="$tmp/$name.png"
    if ! rsvg-convert -z "${ART_ZOOM:-0.8}" "$svg" -o "$png" 2>"$tmp/err"; then
      echo "BROKEN: $name: $(cat "$tmp/err")" >&2
      status=1
      continue
    fi
    # A sprite with no visible pixel is a mistake, except the deliberately empty one.
    if [ "$name" != transparent ]; then
      alpha="$(convert "$png" -alpha extract -format '%[fx:maxima]' info:)"
      if [ "$alpha" = 0 ]; then echo "BLANK: $name" >&2; status=1; fi
    fi
    # Big backgrounds are shrunk to fit a tile; everything else keeps its game size.
    convert "$png" -resize "${ART_TILE:-130}x${ART_TILE:-130}>" "$png"
    tiles+=("$png")
  done
  montage "${tiles[@]}" -background '#6a5c80' -fill '#f4e9d8' -font DejaVu-Sans -pointsize 10 \
    -set label '%t' -geometry "${ART_TILE:-130}x${ART_TILE:-130}+4+4>" -tile 10x "$tmp/sheet.png"
  convert "$tmp/sheet.png" +dither -colors 256 PNG8:"$out"
  echo "wrote $out ($(du -k "$out" | cut -f1) KB, ${#tiles[@]} sprites)"
  return $status
}

if [ "${1:-}" = --mock ]; then
  shift
  mock "$@"
else
  sheet "$@"
fi
