#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a while, all at
# once; fails when any of them finds something.
#
#   scripts/fuzz-short.sh               each target 30 seconds
#   SECONDS=600 scripts/fuzz-short.sh   each target 10 minutes
#   scripts/fuzz-short.sh data history  only these targets
#
# New inputs go to build-fuzz/corpus/NAME (the seeds in fuzz/corpus/NAME are
# only read); a finding is written to build-fuzz/findings/NAME/ and its log
# tail is shown.
set -uo pipefail
# SECONDS is bash's own clock, so the value asked for is taken from the environment.
duration=$(printenv SECONDS || true)
duration=${duration:-30}
cd "$(dirname "$0")/.."
root=$PWD

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(data segy settings history numbers)

echo "== building the fuzz targets in build-fuzz"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNELL_FUZZ=ON -DTARNELL_QT=OFF -DTARNELL_TESTS=OFF -DTARNELL_WERROR=ON >/dev/null || exit 1
cmake --build build-fuzz -j "$(nproc 2>/dev/null || echo 2)" >build-fuzz/build.log 2>&1 || { tail -40 build-fuzz/build.log; exit 1; }

# Scratch files on a memory file system where there is one: the settings
# writer syncs every file it writes, which a disk makes slow.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

echo "== fuzzing ${targets[*]} for ${duration} s each"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$root/build-fuzz/fuzz_$t" -max_total_time="$duration" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/$t/" \
    "$root/build-fuzz/corpus/$t" "$root/fuzz/corpus/$t" >"build-fuzz/fuzz-$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/fuzz-$t.log" | grep -o '[0-9]*$')
    echo "fuzz_$t: no finding (${runs:-?} runs)"
  else
    failed=1
    echo "fuzz_$t: FINDING (log: build-fuzz/fuzz-$t.log, input in build-fuzz/findings/$t/)"
    grep -E 'FINDING|ERROR|SUMMARY|runtime error' "build-fuzz/fuzz-$t.log" | head -20
  fi
done
exit $failed
