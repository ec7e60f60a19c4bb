/*
 * Counts every yield, but handles pending Qt events at most once per 5 ms.
 */
#include "bench_platform.h"

#include <QCoreApplication>

#include <chrono>

namespace tarnell::bench {

void BenchPlatform::yield() {
  ++yields;
  long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  if (now - lastevents_ < 5'000'000) return;
  // Set before the events run, so their own duration counts toward the wait.
  lastevents_ = now;
  QCoreApplication::processEvents();
}

}  // namespace tarnell::bench
