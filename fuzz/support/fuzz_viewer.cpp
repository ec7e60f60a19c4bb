// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_viewer.h"

#include "data/history.h"
#include "data/opencmd.h"
#include "data/search.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "minimal_platform.h"
#include "plot/next.h"
#include "viewer.h"

namespace tarnell::harness {

namespace {
constexpr long kMaxRepeats = 1000;
}  // namespace

void datasession(const std::string& path, uint8_t choices, bool history) {
  MinimalPlatform pf;
  pf.openpath = path;
  // Asked whether to repeat the plot error message, the person answers Yes
  // (unless bit 0 says No at once) only so often in a session, then No: a
  // plot can fail on every one of a hundred thousand timing lines, and
  // answering each of those boxes is no one's session.
  long repeats = 0;
  pf.answer = [choices, &repeats](const MessageBoxSpec& box) {
    if (box.buttons == Buttons::YesNoCancel && ((choices & 1) || ++repeats > kMaxRepeats)) return Answer::No;
    if (box.buttons == Buttons::OKCancel && (choices & 2)) return Answer::Cancel;
    return MinimalPlatform::firstButton(box);
  };

  Viewer v(pf);
  static const int widths[4] = {24, 64, 160, 320};
  v.picture1.setWidth(widths[(choices >> 2) & 3]);
  if (choices & 16) v.settings.areafill = 0;
  if (choices & 32) {
    v.settings.clipon = 1;
    v.settings.clippct = 150;
  }
  if (choices & 64) v.settings.normalize = 0;
  if (choices & 128) v.settings.tracespacing = 1.5f;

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
    if (history && v.ui.opthist) {
      opthist(v);
      for (int page = 0; page < 50 && v.hist.histopen; ++page) opthist(v);
    }
  } catch (const ProgramEnded&) {
    // The program would have ended here; nothing more runs.
  }
  if (history) closehistory(v);
  if (v.file.datafile > 0) lclose(v.file.datafile);
}

}  // namespace tarnell::harness
