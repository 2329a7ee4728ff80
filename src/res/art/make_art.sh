#!/bin/sh
# Regenerates the Lumivant installer artwork in this folder.
# Needs: python3 (standard library only) and ImageMagick 6 `convert`.
set -e
cd "$(dirname "$0")"

# 1. procedural rendering (banners, side strip base, icon)
python3 make_art.py

# 2. side strip: add the small word "Lumivant" near the bottom, then finish
FONT=DejaVu-Sans
convert -list font | grep -q "Font: $FONT\$" || FONT=Helvetica
convert 134_base.png \
    -font "$FONT" -pointsize 11 -kerning 1.2 -gravity South \
    -fill 'rgba(95,216,204,0.55)' -draw 'rectangle 68,389 96,389' \
    -fill 'rgba(255,255,255,0.82)' -annotate +1+10 'Lumivant' \
    -define png:compression-level=9 -strip PNG24:134.png
rm -f 134_base.png

# 3. normalise / strip metadata, keep exact sizes
for f in 129 138; do
    convert $f.png -define png:compression-level=9 -strip PNG24:$f.png
done
convert lumivant.png -define png:compression-level=9 -strip PNG32:lumivant.png

identify 129.png 134.png 138.png lumivant.png

# 4. into place
mv 129.png 134.png 138.png ../bitmaps/
mv lumivant.png ../icons/
