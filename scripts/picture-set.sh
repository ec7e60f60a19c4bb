#!/usr/bin/env bash
# picture-set.sh BUILD OUT: the fixed set of files, pictures, prints and messages
# the programs of the build folder BUILD make, written into the folder OUT.
#
# Two builds make the same set when `diff -r OUT1 OUT2` finds nothing. The set:
# every file tarnell-synth writes for the five data types (native, SEG-Y and SU,
# with their history files), the demo files run.sh writes, and the native and
# SEG-Y/SU seed files of the fuzz corpus; each is rendered with tarnell-render at
# the default settings (no settings file) and at the demo's settings (run.sh's
# Tarnell.ini: 100 ms timing lines), with Next to the end of the file (every
# picture and Trace Headers table), a search, a print and a batch print to PDF and
# a first picture saved as BMP. Every run's output lines go to a .log beside its
# pictures. The PDFs are kept with their creation dates blanked and their pages
# rendered to PNG; the data files themselves are listed by checksum in files.sha256.
#
# Runs take place in a scratch folder with relative file names, so the set does
# not depend on where OUT is. TARNELL_PICTURE_JOBS (default 6) runs that many
# renders at once.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD OUT" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
synth="$build/tarnell-synth"
render="$build/tarnell-render"
for p in "$synth" "$render"; do
  [ -x "$p" ] || { echo "$0: $p is missing" >&2; exit 2; }
done
command -v pdftoppm >/dev/null || { echo "$0: pdftoppm (poppler-utils) is missing" >&2; exit 2; }
jobs=${TARNELL_PICTURE_JOBS:-6}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/files"
export QT_QPA_PLATFORM=offscreen TARNELL_NO_SINGLE_INSTANCE=1

# ---- The files ---------------------------------------------------------------
cd "$work/files"
syn() {  # syn NAME ARGS...: tarnell-synth ARGS -o NAME, its output lines kept
  local name=$1
  shift
  "$synth" "$@" -o "$name" >"$work/synth-$name.log" 2>&1 || echo "exit $?" >>"$work/synth-$name.log"
}
for t in raw cdp stack special velscan; do
  syn "$t.dat" --type "$t" --history
  syn "$t-int16.dat" --type "$t" --int16
  syn "$t.sgy" --format segy --type "$t"
  syn "$t-le.sgy" --format segy --type "$t" --little-endian --segy-format 5 --ascii --revision 2
  syn "$t.su" --format su --type "$t"
done
# The demo, as run.sh writes it.
syn demo-cdp.dat --type cdp --history
syn demo-raw.dat --type raw --gathers 4 --traces 60
syn demo-stack.dat --type stack --traces 400
syn demo-velscan.dat --type velscan
syn demo-special.dat --type special
syn demo-cdp16.dat --type cdp --int16
syn demo-cdp.sgy --format segy --type cdp --key-offset 120000
syn demo-raw.su --format su --type raw --gathers 4 --traces 60 --little-endian
# The seed files: byte 0 (and for SEG-Y byte 1) choose the fuzz target's
# answers; the rest is the file. Byte 1 bit 0 names a SEG-Y seed an SU file.
for f in "$here"/fuzz/corpus/data/*; do
  tail -c +2 "$f" >"seed-$(basename "$f").dat"
done
for f in "$here"/fuzz/corpus/segy/*; do
  ext=sgy
  [ $(( $(od -An -tu1 -j1 -N1 "$f") & 1 )) -eq 1 ] && ext=su
  tail -c +3 "$f" >"seed-$(basename "$f").$ext"
done
cat "$work"/synth-*.log >"$out/synth.log"
sha256sum -- * | sort -k2 >"$out/files.sha256"

# The demo's settings file, with a relative data folder.
printf '%s\r\n' " 10  trace spacing divisor" " 0  output device  0=screen 1=printer " \
  " 600  form top " " 600  form left " " 16500  form width " " 12600  form height " \
  " 10  normalizing divisor " " 100000  timing line divisor " " 100  ending time of plot" "." \
  " 1  graphics save option flag " " 1  graphics normalize flag" " 1  area fill flag " \
  " 10  inches per second " " 0  starting time of plot " " 0  state of clipping check box " \
  " 0  percentage of clipping " " 0  foreground color value " " 16777215  background color value " \
  " 0  font color value " " 0  place holder no value " " 0  place holder no value " >"$work/readme.ini"

# ---- The renders -------------------------------------------------------------
# The key word and value of the second gather, for the search: word 12 (CDP) for
# CDP files, word 6 (field record) for the rest; the value is read from the
# first Next's File Information.
one() {  # one SETTINGS FILE: every render of FILE at SETTINGS into OUT/SETTINGS/FILE/
  local set=$1 f=$2 dir="$out/$1/$2" run="$work/run-$1-$2"
  mkdir -p "$dir" "$run"
  cd "$run"
  ln -s "$work/files/$f" "$f"
  for h in "$work"/files/*.hist; do [ -e "$h" ] && ln -sf "$h" .; done
  local ini=()
  [ "$set" = readme ] && ini=(--ini "$work/readme.ini")
  r() {  # r NAME ARGS...: one tarnell-render run, its lines and status in NAME.log
    local name=$1
    shift
    local rc=0
    "$render" "${ini[@]}" "$@" "$f" >"$dir/$name.log" 2>&1 || rc=$?
    echo "exit $rc" >>"$dir/$name.log"
  }
  # Next wraps round to the first gather at the end of the file: the count to the
  # end is the plots before the "End of file" message, and one more shows the
  # rewind. A file that does not end within 30 Nexts gets 3.
  local n
  n=$("$render" "${ini[@]}" --next 30 "$f" 2>/dev/null | awk '/^\[picture\]/ {p++} /End of file/ {print p; exit}')
  r next --next "${n:-3}" --out "$dir/next.png" --headers "$dir/next.csv"
  r previous --next 2 --previous 3 --out "$dir/previous.png"
  r search --search 12=1003 --next 1 --out "$dir/search12.png"
  r search6 --search 6=2 --next 1 --out "$dir/search6.png"
  r bmp --out "$dir/first.bmp"
  r print --next 1 --print "$dir/print.pdf"
  r batch --batch-print "$dir/batch.pdf" --history
  r fit --fit --out "$dir/fit.png"
  r density --display density --colormap bwr --out "$dir/density.png"
  for pdf in "$dir"/*.pdf; do
    [ -e "$pdf" ] || continue
    pdftoppm -r 40 -png "$pdf" "${pdf%.pdf}-page"
    # Creation dates vary from run to run; their digits are blanked (same length).
    LC_ALL=C sed -i -E 's/(\/(CreationDate|ModDate) *\(D:)[0-9Z+'"'"'-]*/\1/' "$pdf"
  done
  # Paths of the scratch folder, should any message name one.
  LC_ALL=C sed -i "s#$work#WORK#g" "$dir"/*.log "$dir"/*.csv 2>/dev/null || true
  cd "$work"
  rm -rf "$run"
}
export -f one
export out work render

cd "$work/files"
for set in default readme; do
  for f in *; do
    case $f in *.hist) continue ;; esac
    printf '%s\0%s\0' "$set" "$f"
  done
done | xargs -0 -n 2 -P "$jobs" bash -c 'one "$0" "$1"'
echo "picture set written to $out"
