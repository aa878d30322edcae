#!/usr/bin/env bash
# Draws the Kavos icon from the brand mark (the entry screens' accent square with the white chat glyph)
# and writes the nine PNG sizes and kavos.ico here; the Linux host embeds the same PNGs for its window
# and tray. Run by hand after a change of the mark, with a build folder as the argument (default
# ../../../build); the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")"
build=${1:-../../../build}
cmake --build "$build" --target brand_icons
"$build/bin/brand_icons" .
