#!/usr/bin/env bash
# Renders the hicolor PNG sizes of the icon from tenuro.svg (needs rsvg-convert, librsvg2-bin).
# The PNGs are kept in the repository, so building the program does not need this.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" tenuro.svg -o "tenuro-$size.png"
done
