#!/usr/bin/env bash
# Draws the Kavos mark (a white speech bubble on a teal tile) and writes the nine PNG sizes and kavos.ico.
# Run by hand after a change of the mark; the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")"
master=$(mktemp --suffix=.png)
trap 'rm -f "$master"' EXIT
convert -size 1024x1024 xc:none \
  -fill '#17707a' -draw 'roundrectangle 32,32 991,991 200,200' \
  -fill white -draw 'roundrectangle 212,232 812,712 190,190' \
  -fill white -draw 'polygon 330,660 300,860 500,700' \
  -fill '#17707a' -draw 'circle 352,472 352,522' -draw 'circle 512,472 512,522' -draw 'circle 672,472 672,522' \
  "$master"
sizes=(16 20 24 32 40 48 64 128 256)
for size in "${sizes[@]}"; do
  convert "$master" -filter Lanczos -resize "${size}x${size}" -depth 8 -define png:color-type=6 -strip "kavos_${size}.png"
done
# An icon file whose images are all stored as PNG, as Windows Vista and later read them.
python3 - "${sizes[@]}" <<'PY'
import struct, sys
sizes = [int(s) for s in sys.argv[1:]]
images = [open(f"kavos_{s}.png", "rb").read() for s in sizes]
header = struct.pack("<HHH", 0, 1, len(images))
offset = len(header) + 16 * len(images)
entries = b""
for size, data in zip(sizes, images):
    side = 0 if size >= 256 else size
    entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open("kavos.ico", "wb") as out:
    out.write(header + entries + b"".join(images))
PY
cp kavos_64.png ../../portable/tray_icon.png
