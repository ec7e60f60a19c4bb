// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark's platform: the harness platform's answering rules, with the
// desktop's own parts where they cost time: text through Qt's font engine on
// the picture's raster, and the yield the desktop window uses.
#pragma once

#include "minimal_platform.h"
#include "platform/qt/qtplatform.h"
#include "platform/qt/textengine.h"

namespace tarnell::bench {

class BenchPlatform : public harness::MinimalPlatform {
 public:
  TextEngine& textEngine() override { return text_; }
  // The desktop window's yield (pending Qt events run every few milliseconds).
  void yield() override {
    ++yields;
    desktop_.yield();
  }

 private:
  qt::QtTextEngine text_{96};
  qt::QtPlatform desktop_;  // only its yield: its boxes would wait for a person
};

}  // namespace tarnell::bench
