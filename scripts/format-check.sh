#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# format-check.sh [--fix]: whether every C++ file git knows of is written in the
# style of .clang-format (clang-format 14); prints the lines that are not, as a
# diff. With --fix, formats the files in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "format-check: clang-format is not installed" >&2; exit 2; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --fix ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! out=$("$format" --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" -); then
    printf '%s\n' "$out"
    bad=$((bad + 1))
  fi
done
echo "format-check: ${#files[@]} files, $bad not formatted"
[ "$bad" -eq 0 ]
