#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets everything up and runs every test: once normally, once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
tarnell_install clang clang-format libclang-rt-14-dev --optional cups printer-driver-cups-pdf
export QT_QPA_PLATFORM=offscreen
export TARNELL_NO_SINGLE_INSTANCE=1

echo "== source format"
if ! scripts/format-check.sh >format-check.log; then
  tail -n 60 format-check.log
  echo "Lines not in the style of .clang-format: scripts/format-check.sh --fix formats them."
  exit 1
fi
rm -f format-check.log

echo "== build and test"
tarnell_build build -DTARNELL_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(tarnell_jobs)" --timeout 300

echo "== build and test with sanitizers"
tarnell_build build-asan -DTARNELL_SANITIZE=ON -DTARNELL_WERROR=ON
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$(tarnell_jobs)" --timeout 600

if [ -x scripts/fuzz-short.sh ]; then
  echo "== short fuzz runs"
  scripts/fuzz-short.sh
fi
