#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tidy-check.sh [BUILD]: runs the checks of .clang-tidy (clang-tidy 14) over
# every source file of src/, with the compile commands of the build folder BUILD
# (default build); exit status 1 on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || { echo "tidy-check: no $build/compile_commands.json (configure first)" >&2; exit 2; }
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy || true)
[ -n "$runner" ] || { echo "tidy-check: clang-tidy is not installed" >&2; exit 2; }
jobs=${TARNELL_TIDY_JOBS:-6}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
rc=0
"$runner" -j "$jobs" -p "$build" -quiet "$PWD/src/.*\\.cpp\$" >"$log" 2>&1 || rc=$?
grep -E "(warning|error): " "$log" | grep -v "warnings generated" | sort -u || true
[ "$rc" -eq 0 ] && echo "tidy-check: clean" || echo "tidy-check: findings above"
exit "$rc"
