#!/usr/bin/env bash
# Renders the committed PNG icons again from packaging/talvo.svg, after the drawing has changed.
# The build uses the committed files, so it needs no rasteriser.
#
#   packaging/icons/render.sh      (needs rsvg-convert, Debian package librsvg2-bin)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for size in 16 32 48 64 128 256; do
    rsvg-convert --width="$size" --height="$size" --output="$here/talvo-$size.png" "$here/../talvo.svg"
done
# The Windows icon, from the same PNGs.
python3 "$here/../windows/make-ico.py"
