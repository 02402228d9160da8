#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's icon, assets/src/quiz-informatica.svg, at the hicolor
# theme's sizes into packaging/icons/, and gathers the sizes Windows uses into
# the executable's icon, quiz-informatica.ico. Needs rsvg-convert
# (librsvg2-bin) and ImageMagick's convert. The files are committed, so a
# build never runs this:
#
#     bash packaging/render-icons.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
svg="$here/../assets/src/quiz-informatica.svg"
command -v rsvg-convert >/dev/null || { echo "render-icons.sh: rsvg-convert not found" >&2; exit 1; }
command -v convert >/dev/null || { echo "render-icons.sh: convert (imagemagick) not found" >&2; exit 1; }

for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$here/icons/quiz-informatica-$size.png"
done
# Explorer picks from 16 to 256 pixels; the largest is stored as PNG.
convert "$here"/icons/quiz-informatica-{16,24,32,48,64,128,256}.png "$here/icons/quiz-informatica.ico"
ls -l "$here/icons"
