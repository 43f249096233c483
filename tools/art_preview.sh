#!/usr/bin/env bash
# Renders every sprite in assets/art at game scale (480 x 800 window: 100 SVG units = 80 px)
# into a labelled contact sheet, and fails loudly on any file rsvg-convert cannot read.
# Usage: tools/art_preview.sh [out.png]   (ART_ZOOM=1.6 for a close look; needs rsvg-convert, ImageMagick)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/art-sheet.png}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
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
montage "${tiles[@]}" -background '#3b3350' -fill '#f4e9d8' -font DejaVu-Sans -pointsize 10 \
  -set label '%t' -geometry "${ART_TILE:-130}x${ART_TILE:-130}+4+4>" -tile 10x "$tmp/sheet.png"
convert "$tmp/sheet.png" -colors 256 PNG8:"$out"
echo "wrote $out ($(du -k "$out" | cut -f1) KB, ${#tiles[@]} sprites)"
exit $status
