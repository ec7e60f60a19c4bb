// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/fileinfo.h"

#include "library/numtext.h"
#include "viewer.h"

namespace tarnell {

int labellines(const std::string& text) {
  int lines = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      ++lines;
      // CR LF counts as one break, so "a\r\nb" gives 2 lines, while LF CR would give 3.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return lines;
}

std::string datalabel(int16_t nsamp, int16_t srate) {
  return inttext(nsamp) + " Samples " + inttext(srate) + " microsec/sample" + crlf;
}

std::string historylabel(const std::string& histname) {
  return histname.empty() ? crlf + " No History File" : crlf + " History File: " + histname;
}

// Only label3top is read as input; each later top builds on the one above, so the order matters.
void restack(FileInfoTexts& t) {
  const int h3 = labelheight(t.label3), h2 = labelheight(t.label2);
  const int h1 = labelheight(t.label1), h4 = labelheight(t.label4);
  t.label2top = t.label3top + h3 + 144;
  t.label1top = t.label2top + h2;
  t.label4top = t.label1top + h1;
  // The 228 is the 144 gap under Label3 plus 84 left below Label4: with four one-line labels and
  // label3top 0, Label4 ends at 912 and the frame at 996.
  t.frameheight = h1 + h2 + h3 + 228 + t.label3top;
  t.frameheight += h4;
}

}  // namespace tarnell
