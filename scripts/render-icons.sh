#!/usr/bin/env bash
# Renders the application icon's SVG into the PNG sizes of the hicolor theme. The PNGs
# are committed, so a build needs no SVG renderer; run this after changing the SVG.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
icons="$top/data/icons/hicolor"
svg="$icons/scalable/apps/se.tarv.Detvik.svg"

if ! command -v rsvg-convert >/dev/null; then
  echo "Installing: librsvg2-bin"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends librsvg2-bin
fi

for n in 16 24 32 48 64 128 256; do
  out="$icons/${n}x${n}/apps/se.tarv.Detvik.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert --width "$n" --height "$n" --keep-aspect-ratio "$svg" --output "$out"
  echo "$out"
done
