// The benchmark's platform: the harness platform's answering rules, with the
// desktop's own parts where they cost time: text through Qt's font engine on
// the picture's raster, and the yield the desktop window uses.
#pragma once

#include "minimal_platform.h"
#include "platform/qt/textengine.h"

namespace tarnell::bench {

class BenchPlatform : public harness::MinimalPlatform {
 public:
  TextEngine& textEngine() override { return text_; }
  // Lets pending Qt events run, at most every few milliseconds.
  void yield() override;

 private:
  qt::QtTextEngine text_{96};
  long long lastevents_ = 0;  // steady-clock nanoseconds of the last event run
};

}  // namespace tarnell::bench
