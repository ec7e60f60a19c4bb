# SPDX-License-Identifier: GPL-3.0-or-later
# The developers' own targets. The viewer is built and tested with ./run.sh and ./test.sh.
#
#   make bench             the benchmark program, built for speed in build-bench, then run
#   make fuzz SECONDS=N    every fuzz target for N seconds (default 30), built in build-fuzz

SECONDS ?= 30
JOBS ?= 6

.PHONY: bench fuzz

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTARNELL_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS) --target tarnell-bench >build-bench/build.log 2>&1 || { tail -40 build-bench/build.log; exit 1; }
	QT_QPA_PLATFORM=offscreen ./build-bench/tarnell-bench

fuzz:
	SECONDS=$(SECONDS) scripts/fuzz-short.sh
