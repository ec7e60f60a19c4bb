// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "Tarnell.ini" given as bytes: read it, write it back as
// Exit does, read the written file. The second read must give the record the
// first one wrote, and writing that again must give the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "minimal_platform.h"
#include "settings/settings.h"
#include "viewer.h"

using namespace tarnell;

namespace {

// The stored fields, compared bit for bit (a float NaN equals itself here).
bool samerecord(const Viewer& a, const Viewer& b) {
  auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  const DisplaySettings &s = a.settings, &t = b.settings;
  return same(s.tracespacing, t.tracespacing) && s.outdevice == t.outdevice && same(s.normdivisor, t.normdivisor) &&
         same(s.timingdivisor, t.timingdivisor) && same(s.endtime, t.endtime) && a.file.lastdir == b.file.lastdir &&
         s.graphicssave == t.graphicssave && s.normalize == t.normalize && s.areafill == t.areafill &&
         same(s.ips, t.ips) && same(s.starttime, t.starttime) && s.clipon == t.clipon && same(s.clippct, t.clippct) &&
         s.forecolor == t.forecolor && s.backcolor == t.backcolor && s.fontcolor == t.fontcolor &&
         same(a.geometry.top, b.geometry.top) && same(a.geometry.left, b.geometry.left) &&
         same(a.geometry.width, b.geometry.width) && same(a.geometry.height, b.geometry.height);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (::chdir(harness::scratchdir().c_str()) != 0) harness::finding("cannot enter the scratch folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ini = harness::scratchdir() + "/Tarnell.ini";
  if (!harness::putfile(ini, data, size)) return 0;

  harness::MinimalPlatform pf;
  Viewer first(pf);
  readsettings(first);
  if (!writesettings(first)) harness::finding("the settings file could not be written");
  std::string written = harness::getfile(ini);
  if (written != settingstext(first)) harness::finding("the file written differs from settingstext");

  Viewer second(pf);
  readsettings(second);
  std::string again = settingstext(second);
  if (again != written)
    harness::finding("the written file reads back as a different file:\n" + written + "\n---\n" + again);

  if (!writesettings(second)) harness::finding("the settings file could not be written twice");
  Viewer third(pf);
  readsettings(third);
  if (!samerecord(second, third)) harness::finding("the second read and the third differ:\n" + again);
  return 0;
}
