#!/usr/bin/env bash
# Draws the pictures of the sample skin "Larkspan Dusk" and the sample's
# splash with ImageMagick. Run from anywhere; writes into skin/ and beside
# itself. The committed pictures were made by this script.
set -euo pipefail
cd "$(dirname "$0")"
font=DejaVu-Sans-Bold

# A lark in flight: a swept wing silhouette, as a path of its own.
lark='path "M 6,30 C 20,22 30,20 40,24 C 48,12 60,6 78,4 C 66,12 58,20 54,28 C 62,30 70,34 74,40 C 60,36 50,34 42,34 C 34,38 24,38 6,30 Z"'

# The band across the top of every skinned page: dusk sky fading to the
# page colour, with a thin amber horizon (690 x 70, drawn for 100 %).
convert -size 690x70 gradient:'#3d7ea0-#16324a' \
  \( -size 690x2 xc:'#e8a33d' \) -gravity south -composite \
  -colors 64 skin/band.gif

# The lark at the lower left, amber on a transparent ground.
# Drawn without antialiasing: a transparent colour has no half-tones.
convert -size 80x44 xc:'#ff00ff' +antialias -fill '#e8a33d' -draw "$lark" \
  -transparent '#ff00ff' -colors 16 skin/lark.gif

# Buttons: rounded amber plates; up as GIF (its own transparent colour),
# down as a 24-bit bitmap with magenta corners.
convert -size 76x24 xc:'#ff00ff' +antialias -fill '#f0b24e' -stroke '#9a6418' -draw 'roundrectangle 0,0 75,23 8,8' \
  -stroke none -fill '#f7cc80' -draw 'roundrectangle 3,2 72,10 5,5' \
  -transparent '#ff00ff' -colors 32 skin/button_up.gif
convert -size 76x24 xc:'#ff00ff' +antialias -fill '#c98a2c' -stroke '#7a4c10' -draw 'roundrectangle 0,0 75,23 8,8' \
  -type truecolor BMP3:skin/button_down.bmp

# German pages carry a word of their own in the band.
convert -size 200x24 xc:'#ff00ff' +antialias -font "$font" -pointsize 14 -fill '#f2efe6' -gravity east \
  -annotate +4+0 'Willkommen' -transparent '#ff00ff' -colors 16 skin/greeting-de.gif

# The splash: the product's name over a dusk sky with the lark.
convert -size 420x240 gradient:'#3d7ea0-#0e2234' \
  \( -size 80x44 xc:none -fill '#e8a33d' -draw "$lark" \) -gravity northwest -geometry +40+60 -composite \
  -font "$font" -pointsize 40 -fill '#f2efe6' -gravity center -annotate +30+0 'Larkspan' \
  -font DejaVu-Sans -pointsize 14 -fill '#e8a33d' -gravity south -annotate +0+24 'Setup is starting' \
  -colors 128 setup.gif
