// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/annotate.h"

#include <vector>

#include "formats/reader.h"
#include "library/numtext.h"
#include "plot/ploterror.h"
#include "viewer.h"

namespace tarnell {

void drawtext(Picture& picture, const std::string& text, int x, int y) { picture.drawText(x, y, text); }

int64_t headerword(const Viewer& v, int idx) {
  return idx >= 0 && idx < static_cast<int>(v.buf.trhead.size()) ? headervalue(v.buf, idx) : 0;
}

namespace {

// Text in fontcolor; the picture's foreground colour is forecolor afterwards.
void label(Viewer& v, const std::string& text, int x, int y) {
  v.picture1.setForeColor(v.settings.fontcolor);
  drawtext(v.picture1, text, x, y);
  v.picture1.setForeColor(v.settings.forecolor);
}

// Rows between timing lines; 0 when the interval gives no forward step (a
// zero or negative interval from the settings file), and the passes are skipped.
// A tiny interval from the settings file would ask for millions of lines piled
// on the same rows: a pass draws no more lines than a 10 ms interval gives on
// the longest record (32767 samples of 32767 us, 107368 lines).
constexpr int kMaxTimingLines = 1 << 17;
float timingstep(const Viewer& v) {
  float step = v.settings.timingdivisor / v.plot.usperrow;
  return step > 0 && step <= 3.0e38f ? step : 0.0f;
}

// The y of the timing line of record row t.
float yline(const Viewer& v, float t) { return t - static_cast<float>(v.plot.startrow) + v.plot.headerheight; }

// The time text of record row t in ms, word 55 of the picture's first trace
// added; `time` is left as it was when the time does not fit 16 bits (32
// bits for SEG-Y and SU, whose records run longer, the window's start added).
bool rowtime(PlotRun& run, float t, int32_t& time) {
  const Viewer& v = run.v;
  float ms = t * v.plot.usperrow / 1000.0f + static_cast<float>(v.plot.firsttime);
  if (readerof(v.buf.format).widetimes()) return run.r32(static_cast<double>(ms) + v.plot.windowms, time);
  int16_t word = static_cast<int16_t>(time);
  const bool ok = run.r16(ms, word);
  time = word;
  return ok;
}

// The time labels of one side of the picture. A label that would overlap the
// last one written on its side is left out (its timing line stays), so close
// timing lines do not pile their times into an unreadable block.
class TimeColumn {
 public:
  explicit TimeColumn(Viewer& v) : v_(v) {}
  // The time text at (x, y) unless it would overlap the last label: written
  // at once, or kept for flush() where later lines would cut through it.
  // The text is made only for a label that is written.
  void write(int32_t time, int x, int y, bool keep = false) {
    if (written_ && y < bottom_) return;
    const std::string text = plaintext(time);
    if (keep) kept_.push_back({text, x, y});
    else label(v_, text, x, y);
    written_ = true;
    bottom_ = y + v_.picture1.textHeight(text);
  }
  void flush() {
    for (const Kept& k : kept_) label(v_, k.text, k.x, k.y);
    kept_.clear();
  }

 private:
  struct Kept {
    std::string text;
    int x, y;
  };
  Viewer& v_;
  bool written_ = false;
  int bottom_ = 0;  // the first row below the last label written
  std::vector<Kept> kept_;
};

}  // namespace

void referencetext(Viewer& v) { v.picture1.setTextResolution(v.settings.outdevice == 1 ? v.settings.dpi : 0); }

void plotcaption(Viewer& v) {
  v.ui.caption = "TARNELL - " + v.file.datafilename;
  if (v.hooks) v.hooks->captionChanged();
}

void timinglines(PlotRun& run) {
  Viewer& v = run.v;
  const PlotState& p = v.plot;
  const float step = timingstep(v);
  if (step == 0) return;
  const bool lefttimes = !(p.batchcontinue && v.settings.scrolling != 0);
  const float x0 = v.batch.batchflag && p.batchcontinue ? p.labelwidth - v.settings.tracespacing / 2
                                                        : static_cast<float>(p.labelwidth - 10);
  int32_t time = 0;
  int16_t x = 0, y = 0;
  TimeColumn left(v);
  int lines = 0;
  for (float t = static_cast<float>(p.startrow); t <= static_cast<float>(p.endrow) && lines < kMaxTimingLines;
       ++lines) {
    const float yl = yline(v, t);
    rowtime(run, t, time);
    if (lefttimes) {
      // A label whose place does not fit 16 bits is not written at a stale one.
      const bool xok = run.r16(v.picture1.textWidth("X"), x);
      if (run.r16(yl - v.picture1.textHeight("0") / 2.0, y) && xok) left.write(time, x, y);
    }
    v.picture1.line(x0, yl, p.picwidth, yl);
    float next = t + step;
    if (next == t) break;  // the step is lost in t's precision: no further line
    t = next;
  }
}

void timinglinesend(PlotRun& run) {
  Viewer& v = run.v;
  const PlotState& p = v.plot;
  const float step = timingstep(v);
  if (step == 0) return;
  const bool righttimes = p.readresult == 0 || v.settings.scrolling == 0;
  int32_t time = 0;
  int16_t half = 0, x = 0, y = 0;
  TimeColumn right(v);
  int lines = 0;
  for (float t = static_cast<float>(p.startrow); t <= static_cast<float>(p.endrow) && lines < kMaxTimingLines;
       ++lines) {
    const float yl = yline(v, t);
    run.r16(v.settings.tracespacing / 2.0, half);
    v.picture1.setForeColor(v.settings.backcolor);
    v.picture1.line(p.tracex + half, yl, p.picwidth, yl);
    v.picture1.setForeColor(v.settings.forecolor);
    rowtime(run, t, time);
    if (righttimes) {
      run.r16(p.labelwidth / 2.0, half);
      // Right of a picture wider than 16 bits can say, no label at all rather
      // than one at a stale place (over the times at the left).
      const bool xok = run.r16(half + static_cast<double>(p.tracex), x);
      // Kept until every line is erased: a time taller than the lines' spacing
      // (the printer's resolution) would be cut by the erasing of those below it.
      if (run.r16(yl - v.picture1.textHeight("0") / 2.0, y) && xok) right.write(time, x, y, true);
    }
    float next = t + step;
    if (next == t) break;
    t = next;
  }
  right.flush();
  v.picture1.setForeColor(v.settings.forecolor);
}

void traceannotation(TraceRun& run) {
  Viewer& v = run.v;
  const PlotState& p = v.plot;
  const float tx = p.tracex;
  const int16_t hh = p.headerheight;
  const int16_t id = v.buf.trhead[word::kTraceId];
  v.picture1.line(tx, hh - 5, tx, hh);
  int16_t ly = 0, lx = 0;
  if (id == traceid::kPanelMarker) {
    v.picture1.line(tx, hh - 5, tx, hh * 0.6);
    if (!run.r16(hh / 3.0, ly) && run.leaving()) return;
  } else {
    if (!run.r16(hh - v.picture1.textHeight("I") * 1.5, ly) && run.leaving()) return;
  }
  const std::string number = plaintext(headerword(v, v.file.keyword2));
  if (!run.r16(tx - v.picture1.textWidth(number) / 2.0, lx) && run.leaving()) return;
  if (id == traceid::kDead) return;
  if (id == traceid::kPanelMarker) {
    if (!run.r16(ly - static_cast<double>(v.picture1.textHeight("1")), ly) && run.leaving()) return;
    label(v, plaintext(v.buf.trhead[word::kCdp]) + "V", lx, ly);
  } else {
    label(v, number, lx, ly);
  }
}

void deadmark(TraceRun& run) {
  Viewer& v = run.v;
  int16_t x = 0;
  if (!run.r16(v.plot.tracex, x) && run.leaving()) return;
  label(v, "x", x, v.plot.headerheight - 20);
}

void gatherlabel(TraceRun& run) {
  Viewer& v = run.v;
  const int64_t key = headerword(v, v.file.datatype == datatype::kRaw ? word::kFieldFile : v.file.keyword1);
  const std::string text = plaintext(key);
  int16_t x = 0;
  if (!run.r16(v.plot.tracex - static_cast<double>(v.picture1.textWidth(text)), x) && run.leaving()) return;
  label(v, text, x, 15);
}

namespace {

// The closing label's texts for the plot in hand: what File Information says
// of it (Label1 and the count text) and what the picture shows.
struct Closing {
  std::string counttext, label1, drawn;
};
Closing closingtexts(const Viewer& v) {
  std::string prefix = " Gather # ";
  switch (v.file.keyword1) {
    case word::kFieldFile: prefix = " File # "; break;
    case word::kCdp: prefix = " CDP # "; break;
    case word::kSsn: prefix = " SSN # "; break;
    default: break;
  }
  const std::string key = plaintext(headerword(v, v.file.keyword1));
  const std::string count = plaintext(v.plot.tracesplotted);
  Closing c;
  switch (v.file.datatype) {
    case datatype::kRaw:
      c.counttext = count + " Traces in shot.";
      c.drawn = "Field-File # " + plaintext(headerword(v, word::kFieldFile));
      break;
    case datatype::kCdpGathers:
    case datatype::kSpecial:
      c.counttext = count + " Traces in gather.";
      c.drawn = prefix + key;
      break;
    case datatype::kStacked:
      c.counttext = count + " Traces shown.";
      c.drawn = prefix + key;
      break;
    default: break;  // no label; the count text stays empty
  }
  c.label1 = c.counttext + prefix + key;
  return c;
}

void describe(Viewer& v, const Closing& c) {
  v.fileinfo.created = true;
  v.fileinfo.label1 = c.label1;
  v.fileinfo.plotted = true;
  v.file.datatypetext = c.counttext;
}

}  // namespace

void describeplot(Viewer& v) { describe(v, closingtexts(v)); }

void closinglabel(PlotRun& run) {
  Viewer& v = run.v;
  const Closing c = closingtexts(v);
  describe(v, c);
  if (!c.drawn.empty()) label(v, c.drawn, v.plot.labelwidth, 15);
}

}  // namespace tarnell
