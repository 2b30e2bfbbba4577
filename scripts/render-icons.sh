#!/usr/bin/env bash
# Renders the application icon's SVG into the PNG sizes of the hicolor theme. The PNGs
# are committed, so a build needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
icons="$top/data/icons/hicolor"
svg="$icons/scalable/apps/se.tarv.Detvik.svg"

bash "$top/scripts/setup.sh" librsvg2-bin

for n in 16 24 32 48 64 128 256; do
  out="$icons/${n}x${n}/apps/se.tarv.Detvik.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert --width "$n" --height "$n" --keep-aspect-ratio "$svg" --output "$out"
  echo "$out"
done
