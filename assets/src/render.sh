#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates the pictures in assets/ from the SVG drawings in assets/src/.
#
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.  The outputs
# are committed, so the build itself never runs this.  Run it from anywhere:
#
#     bash assets/src/render.sh
#
# Every step is deterministic: no metadata, no timestamps, fixed qualities.
set -euo pipefail

src="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(dirname "$src")"

for tool in rsvg-convert convert; do
    command -v "$tool" >/dev/null || { echo "render.sh: $tool not found" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# Options shared by every JPEG: no metadata, baseline, 8-bit sRGB.
jpeg=(-strip -interlace none -colorspace sRGB -depth 8)

# Cover, 640 x 481: the scene is softened and washed towards white like a
# faded print, then the lettering goes on top at full strength.
rsvg-convert "$src/copertina-scena.svg" -o "$tmp/copertina-scena.png"
rsvg-convert "$src/copertina-titolo.svg" -o "$tmp/copertina-titolo.png"
convert "$tmp/copertina-scena.png" -alpha off \
        -blur 0x0.8 -fill white -colorize 52% -modulate 100,85,100 \
        "$tmp/copertina-titolo.png" -composite -alpha off \
        "${jpeg[@]}" -sampling-factor 2x2 -quality 82 "$out/copertina.jpg"

# Background of the quiz screens, 960 x 720: very pale (about a third of the
# drawing's strength over white) so black text reads anywhere on it.
rsvg-convert "$src/sfondo-scena.svg" -o "$tmp/sfondo-scena.png"
convert "$tmp/sfondo-scena.png" -alpha off \
        -blur 0x1.4 -fill white -colorize 68% -modulate 102,80,100 \
        "${jpeg[@]}" -sampling-factor 2x2 -quality 90 "$out/sfondo.jpg"

# Answer-button mark, 16 x 16 with a real alpha channel.
rsvg-convert "$src/pulsante.svg" -o "$tmp/pulsante.png"
convert "$tmp/pulsante.png" -strip -define png:exclude-chunks=date,time \
        "PNG32:$out/pulsante.png"

# Guide icon, 31 x 32 on white.
rsvg-convert "$src/guida.svg" -o "$tmp/guida.png"
convert "$tmp/guida.png" -background white -flatten -alpha off \
        "${jpeg[@]}" -sampling-factor 1x1 -quality 85 "$out/guida.jpg"

for f in copertina.jpg sfondo.jpg pulsante.png guida.jpg; do
    printf '%-14s %s\n' "$f" "$(identify -format '%wx%h %b' "$out/$f")"
done
