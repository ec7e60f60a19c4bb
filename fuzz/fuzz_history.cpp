// SPDX-License-Identifier: GPL-3.0-or-later
// A processing-history file given as bytes, paged through with View History
// until its last page (or 500 pages).
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/history.h"
#include "fuzz_common.h"
#include "minimal_platform.h"
#include "viewer.h"

using namespace tarnell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = harness::scratchdir() + "/history.txt";
  if (!harness::putfile(path, data, size)) return 0;

  harness::MinimalPlatform pf;
  Viewer v(pf);
  v.picture1.setWidth(size % 2 ? 320 : 900);
  v.picture1.setHeight(size % 3 ? 240 : 700);
  v.file.histname = path;
  v.ui.opthist = true;
  try {
    opthist(v);
    for (int page = 0; page < 500 && v.hist.histopen; ++page) opthist(v);
  } catch (const ProgramEnded&) {}
  closehistory(v);
  if (!v.files.open.empty()) harness::finding("a history file was left open");
  return 0;
}
