#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# layer-check.sh [SOURCE_ROOT]: checks every #include between the folders of
# src/ against the layer table of docs/ARCHITECTURE.md.
#
# A folder may include its own layer and the layers below. An include that runs
# up a layer must be listed, file by file, in the table of upward includes (at
# most four of them); two folders that include each other must be listed in the
# table of folder pairs still to part. Anything else is an error, and so is a
# listed exception that no longer occurs (the table then says more than the
# code). libsegyio may be included only by the SEG-Y units, the generator, the
# benchmark and the generator's tests. Prints the count of includes between folders and the exceptions in
# use; exit status 1 on an error.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
doc="$root/docs/ARCHITECTURE.md"
[ -f "$doc" ] || { echo "layer-check: $doc is missing" >&2; exit 2; }

# The rows of the table that follows the marker line MARK: the backticked
# words of each row's first two cells (the last cell says why), one row a line.
table() {
  awk -v mark="$1" '
    index($0, mark) { on = 1; next }
    on && /^\|/ {
      split($0, cell, "|")
      row = ""; s = cell[2] "|" cell[3]
      while (match(s, /`[^`]*`/)) { row = row " " substr(s, RSTART + 1, RLENGTH - 2); s = substr(s, RSTART + RLENGTH) }
      if (row != "") print substr(row, 2)
      next
    }
    on && !/^\|/ && seen { exit }
    on { seen = 1 }
  ' "$doc"
}

declare -A rank=()
while read -r layer folders; do
  for f in $folders; do rank[$f]=$layer; done
done < <(table "<!-- layer table -->" | awk '{ if ($1 ~ /^[0-9]+$/) print }')
[ ${#rank[@]} -gt 0 ] || { echo "layer-check: no layer table in $doc" >&2; exit 2; }

declare -A upward=() pending=()
while read -r file target; do upward["$file $target"]=1; done < <(table "<!-- upward includes -->")
while read -r a b; do pending["$a $b"]=1; pending["$b $a"]=1; done < <(table "<!-- pairs still to part -->")

# The folder of a path below src/ ("platform/qt" is a folder of its own).
folderof() {
  case $1 in
    viewer.h) echo viewer.h ;;
    platform/qt/*) echo platform/qt ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

errors=0
total=0
declare -A arrow=() usedup=()
cd "$root/src"
while IFS= read -r -d '' file; do
  from=$(folderof "${file#./}")
  [ -n "$from" ] || continue
  while IFS= read -r target; do
    to=$(folderof "$target")
    [ -n "$to" ] && [ "$to" != "$from" ] || continue
    if [ -z "${rank[$from]:-}" ] || [ -z "${rank[$to]:-}" ]; then
      echo "error: src/${file#./} includes $target: ${rank[$from]:+$to}${rank[$from]:-$from} is in no layer"
      errors=$((errors + 1))
      continue
    fi
    total=$((total + 1))
    arrow["$from $to"]=1
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
      if [ -n "${upward["src/${file#./} $target"]:-}" ]; then
        usedup["src/${file#./} $target"]=1
      else
        echo "error: src/${file#./} includes $target, a layer above it (list it with its reason, or move it)"
        errors=$((errors + 1))
      fi
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -print0 -o -name '*.cpp' -print0 | sort -z)

# libsegyio: only the SEG-Y units, and the generator and benchmark that write
# and time SEG-Y on purpose (with the generator's tests).
while IFS= read -r hit; do
  case ${hit%%:*} in
    src/formats/* | src/synth/* | bench/* | tests/library/segysynth_test.cpp | tests/synth/*) ;;
    *) echo "error: ${hit%%:*} includes libsegyio"; errors=$((errors + 1)) ;;
  esac
done < <(cd "$root" && grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]segyio/' src tests bench fuzz 2>/dev/null | sort)

for key in "${!upward[@]}"; do
  [ -n "${usedup[$key]:-}" ] || { echo "error: the upward include $key is listed but not in the code"; errors=$((errors + 1)); }
done
if [ ${#upward[@]} -gt 4 ]; then
  echo "error: ${#upward[@]} upward includes are listed; at most 4"
  errors=$((errors + 1))
fi

# viewer.h is the model's one record of records: the model's folders include
# it, and it includes their state headers, so it makes no pair.
mutual=0
for key in "${!arrow[@]}"; do
  read -r a b <<<"$key"
  [ "$a" != viewer.h ] && [ "$b" != viewer.h ] || continue
  [[ "$a" < "$b" ]] && [ -n "${arrow["$b $a"]:-}" ] || continue
  mutual=$((mutual + 1))
  [ -n "${pending["$a $b"]:-}" ] || { echo "error: $a and $b include each other"; errors=$((errors + 1)); }
done
for key in "${!pending[@]}"; do
  read -r a b <<<"$key"
  [[ "$a" < "$b" ]] || continue
  [ -n "${arrow["$a $b"]:-}" ] && [ -n "${arrow["$b $a"]:-}" ] ||
    { echo "error: $a and $b are listed as including each other but do not"; errors=$((errors + 1)); }
done

echo "layer-check: $total includes between folders, ${#usedup[@]} of them upward, $mutual pairs of folders that include each other, $errors errors"
[ "$errors" -eq 0 ]
