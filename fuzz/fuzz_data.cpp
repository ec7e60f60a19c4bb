// A data file given as bytes: opened through File > Open, plotted for a few
// Next commands and searched, with the answers to the plot's questions and a
// few display settings taken from the input's first byte.
//
// Input: byte 0 = choices (below), the rest = the data file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/opencmd.h"
#include "data/search.h"
#include "library/lowfile.h"
#include "minimal_platform.h"
#include "fuzz_common.h"
#include "plot/next.h"
#include "settings/numtext.h"
#include "viewer.h"

using namespace tarnell;

namespace {

int datafd() {
  static int fd = ::memfd_create("tarnell-fuzz-data", 0);
  if (fd < 0) harness::finding("memfd_create failed");
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t choices = data[0];
  ++data;
  --size;
  int fd = datafd();
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;

  harness::MinimalPlatform pf;
  pf.openpath = "/proc/self/fd/" + std::to_string(fd);
  // Bit 0: the plot error box is answered No (quiet) instead of Yes.
  // Bit 1: "Image too tall" is answered Cancel instead of OK.
  pf.answer = [choices](const MessageBoxSpec& box) {
    if (box.buttons == Buttons::YesNoCancel && (choices & 1)) return Answer::No;
    if (box.buttons == Buttons::OKCancel && (choices & 2)) return Answer::Cancel;
    return harness::MinimalPlatform::firstButton(box);
  };

  Viewer v(pf);
  static const int widths[4] = {24, 64, 160, 320};
  v.picture1.setWidth(widths[(choices >> 2) & 3]);  // bits 2, 3: the picture's width
  if (choices & 16) v.settings.areafill = 0;         // bit 4: wiggle only
  if (choices & 32) {                                // bit 5: clipping at 150 %
    v.settings.clipon = 1;
    v.settings.clippct = 150;
  }
  if (choices & 64) v.settings.normalize = 0;  // bit 6: scaled by the divisor
  if (choices & 128) v.settings.tracespacing = 1.5f;  // bit 7: dense traces

  // Only what the user could do: the commands run while they are enabled.
  auto nextif = [&v] {
    if (v.ui.command3) next(v);
  };
  try {
    fileopen(v);
    for (int i = 0; i < 3; ++i) nextif();
    if (v.ui.filesearch) {
      // Search for the key of the gather after the one on display, then plot
      // where the search left the file, as File > Search does.
      EditsearState d;
      editsear_load(v, d);
      editsear_search(v, d);
      nextif();
      // And a word the file may not hold at all, from the start.
      v.plot.gatherpos = 0;
      d.Text1 = inttext(1 + (choices & 7));
      d.Text2 = inttext(1 + choices % 120);
      editsear_search(v, d);
      nextif();
    }
  } catch (const ProgramEnded&) {
    // The program would have ended here; nothing more runs.
  }
  if (v.file.datafile > 0) lclose(v.file.datafile);
  return 0;
}
