#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs the viewer on demo data.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
tarnell_install
tarnell_build build

demo="$PWD/demo"
mkdir -p "$demo"
./build/tarnell-synth --type cdp --history -o "$demo/cdp.dat" >/dev/null
./build/tarnell-synth --type raw --gathers 4 --traces 60 -o "$demo/raw.dat" >/dev/null
./build/tarnell-synth --type stack --traces 400 -o "$demo/stack.dat" >/dev/null
./build/tarnell-synth --type velscan -o "$demo/velscan.dat" >/dev/null
./build/tarnell-synth --type special -o "$demo/special.dat" >/dev/null
./build/tarnell-synth --type cdp --int16 -o "$demo/cdp16.dat" >/dev/null
# The same kind of data as the exchange formats: SEG-Y rev 1 (IBM float, EBCDIC
# textual header: View History shows it) and a little-endian SU file.
./build/tarnell-synth --format segy --type cdp --key-offset 120000 -o "$demo/cdp.sgy" >/dev/null
./build/tarnell-synth --format su --type raw --gathers 4 --traces 60 --little-endian -o "$demo/raw.su" >/dev/null
echo "Demo data written to $demo"

# A first start in the demo folder gets a settings file with a roomy window and
# timing lines every 100 ms; after that the viewer keeps its own at Exit.
if [ ! -e "$demo/Tarnell.ini" ]; then
  printf '%s\r\n' " 10  trace spacing divisor" " 0  output device  0=screen 1=printer " \
    " 600  form top " " 600  form left " " 16500  form width " " 12600  form height " \
    " 10  normalizing divisor " " 100000  timing line divisor " " 100  ending time of plot" "$demo" \
    " 1  graphics save option flag " " 1  graphics normalize flag" " 1  area fill flag " \
    " 10  inches per second " " 0  starting time of plot " " 0  state of clipping check box " \
    " 0  percentage of clipping " " 0  foreground color value " " 16777215  background color value " \
    " 0  font color value " " 0  place holder no value " " 0  place holder no value " >"$demo/Tarnell.ini"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/tarnell ]; then
  cd "$demo"
  exec ../build/tarnell "$demo/cdp.dat"
else
  echo "No display found: rendering the demo with tarnell-render instead."
  cd "$demo"
  QT_QPA_PLATFORM=offscreen ../build/tarnell-render --out "$demo/cdp.png" "$demo/cdp.dat" || true
  echo "Picture written to $demo/cdp.png"
fi
