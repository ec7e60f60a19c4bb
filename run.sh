#!/usr/bin/env bash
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
echo "Demo data written to $demo"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/tarnell ]; then
  cd "$demo"
  exec ../build/tarnell "$demo/cdp.dat"
else
  echo "No display found: rendering the demo with tarnell-render instead."
  cd "$demo"
  QT_QPA_PLATFORM=offscreen ../build/tarnell-render --out "$demo/cdp.png" "$demo/cdp.dat" || true
  echo "Picture written to $demo/cdp.png"
fi
