// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/traceheaders.h"

#include <cmath>
#include <cstdio>

#include "formats/tracefile.h"
#include "library/proclib.h"
#include "library/replacefile.h"
#include "plot/pagecolumns.h"
#include "viewer.h"

namespace tarnell {

namespace {

// Turns the traces recorded in the plot state into a table and into what the pointer reads over
// the picture. headercaptions and headercells both branch on byfield, so their columns line up,
// and joined strings them together as CSV or tab-separated text. tracehit maps a picture x to a
// table row, and pictureclick and cursorreadout build on it. The table comes from headers held in
// memory; the amplitude readout also needs the data file.
struct NamedWord {
  int word;
  const char* name;
};

// The header words the viewer itself reads, with what they hold.
constexpr NamedWord kNamedWords[] = {
    {word::kDataType, "Data type"},
    {word::kTraceCount, "Trace count"},
    {word::kFieldFile, "Field record"},
    {word::kRawTrace, "Trace in field record"},
    {word::kCdp, "CDP"},
    {word::kCdpTrace, "Trace in CDP"},
    {word::kTraceId, "Trace identification"},
    {word::kFirstTime, "Delay (ms)"},
    {word::kSamples, "Samples"},
    {word::kInterval, "Interval (us)"},
    {word::kEncoding, "Encoding"},
    {word::kEndOfGather, "Gather end"},
    {word::kSsn, "SSN"},
    {word::kHistLength, "History name length"},
};

// A key word's name for the status line: its own name, or "Word N".
std::string keyname(int w) {
  std::string n = headerwordname(w);
  return n.empty() ? "Word " + std::to_string(w) : n;
}

// A number as the readout writes it: up to six significant digits.
std::string shortnumber(double d) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", d);
  return b;
}

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvfield(const std::string& s) {
  // Plain text goes out unquoted. Inside quotes each quote is doubled, so a"b becomes "a""b".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Captions come first, then one line per plotted trace. The field function decides how a cell is
// written: csvfield quotes where needed, asis leaves it alone.
std::string joined(const Viewer& v, const std::string& sep, std::string (*field)(const std::string&)) {
  std::string out;
  auto line = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) out += (i ? sep : std::string()) + field(cells[i]);
    out += "\n";
  };
  line(headercaptions(v));
  for (size_t r = 0; r < v.plot.plotted.size(); ++r) line(headercells(v, r));
  return out;
}

std::string asis(const std::string& s) { return s; }

// The format the plotted traces were read in.
TraceFormat plottedformat(const PlotState& p) {
  // Only the format and byte order are known from the plot state; the other members keep their
  // defaults.
  TraceFormat f;
  f.format = p.plottedformat;
  f.order = p.plottedorder;
  return f;
}

// SEG-Y and SU traces are tabled by their standard fields, native ones by word.
bool byfield(const PlotState& p) { return readerof(p.plottedformat).tablesfields(); }

// Word w of a plotted trace as the readout shows it: the whole field in a
// SEG-Y or SU file, the 16-bit word in a native one (0 outside 1..120).
int64_t plottedvalue(const PlotState& p, const PlottedTrace& t, int w) {
  if (w < 1 || w > 120) return 0;
  return readerof(p.plottedformat).wordvalue(plottedformat(p), t.raw.data(), t.trhead.data(), w);
}

}  // namespace

std::string headerwordname(int w) {
  for (const NamedWord& n : kNamedWords)
    if (n.word == w) return n.name;
  return {};
}

bool headersbyfield(const Viewer& v) { return byfield(v.plot); }

std::vector<std::string> headercaptions(const Viewer& v) {
  std::vector<std::string> c{"Trace"};
  if (byfield(v.plot)) {
    // The byte range is inclusive: a 4-byte field that begins at byte 21 ends at 21 + 4 - 1 = 24.
    for (const HeaderField& f : tracefields())
      c.push_back(std::string(f.name) + " (" + std::to_string(f.firstbyte) + "-" +
                  std::to_string(f.firstbyte + f.size - 1) + ")");
    return c;
  }
  for (int w = 1; w <= 120; ++w) {
    std::string n = headerwordname(w);
    c.push_back(std::to_string(w) + (n.empty() ? "" : " " + n));
  }
  return c;
}

// Must give the same number of cells in the same order as headercaptions, because a cell is
// matched to its caption by position alone.
std::vector<std::string> headercells(const Viewer& v, size_t row) {
  if (row >= v.plot.plotted.size()) return {};
  const PlottedTrace& t = v.plot.plotted[row];
  std::vector<std::string> c{std::to_string(row + 1)};
  if (byfield(v.plot)) {
    const TraceFormat f = plottedformat(v.plot);
    // fieldvalue is given a word number, not a byte: a field at byte 21 begins in word (21 + 1) /
    // 2 = 11.
    for (const HeaderField& h : tracefields())
      c.push_back(std::to_string(fieldvalue(f, t.raw.data(), (h.firstbyte + 1) / 2)));
    return c;
  }
  for (int w = 1; w <= 120; ++w) c.push_back(std::to_string(t.trhead[w]));
  return c;
}

std::string headerscsv(const Viewer& v) { return joined(v, ",", csvfield); }
std::string headerstext(const Viewer& v) { return joined(v, "\t", asis); }

void saveheaderscsv(Viewer& v) {
  FileDialogSpec request;
  request.title = "Save as CSV";
  request.filter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";
  request.defaultext = "csv";
  request.filename = "headers.csv";
  FileDialogResult r = v.platform.saveFileDialog(request);
  if (r.cancelled || r.path.empty()) return;
  std::string reason;
  // A dialog error skips the write, and the message then carries the dialog's text instead of the
  // write's reason.
  if (r.error == 0 && replacefile(r.path, headerscsv(v), &reason) == 0) return;
  v.msgtext = "The trace headers could not be saved as" + crlf + r.path + crlf + (r.error ? r.errortext : reason);
  v.show(Buttons::OK, Icon::Exclamation, "Save as CSV");
}

int tracehit(const Viewer& v, int x) {
  const auto& rows = v.plot.plotted;
  const double half = v.settings.tracespacing / 2.0;
  int best = -1;
  double bestd = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const double dx = x - static_cast<double>(rows[r].tracex);
    const double d = std::fabs(dx);
    // With a spacing of 10, a trace at x 50 owns 45 up to but not including 55. Where columns
    // overlap the nearest zero line wins; on a tie the earlier row stays, as the test is strictly
    // less.
    if (dx >= -half && dx < half && (best < 0 || d < bestd)) {
      best = static_cast<int>(r);
      bestd = d;
    }
  }
  return best;
}

int pictureclick(Viewer& v, int x, int) {
  // A closed table forces -1, so the press beeps and the selection stays as it was.
  const int row = v.headers.open ? tracehit(v, x) : -1;
  if (row < 0) {
    v.platform.beep();
    return -1;
  }
  v.headers.selected = row;
  return row;
}

std::string cursorreadout(const Viewer& v, int x, int y) {
  const int row = tracehit(v, x);
  if (row < 0) return {};
  const PlotState& p = v.plot;
  const PlottedTrace& t = p.plotted[static_cast<size_t>(row)];
  std::string s = "Trace " + std::to_string(row + 1) + " of " + std::to_string(p.plotted.size()) + "   " +
                  keyname(v.file.keyword1) + " " + std::to_string(plottedvalue(p, t, v.file.keyword1)) + "   " +
                  keyname(v.file.keyword2) + " " + std::to_string(plottedvalue(p, t, v.file.keyword2));
  // Data rows count from 1 here. Above or below them the line ends after the two keys.
  const int64_t k = datarow(p, y);
  if (k < 1 || k > p.nrows) return s;
  const double recordrow = static_cast<double>(p.startrow) + k;
  // With start row 0, k = 100 and 2000 us per row this is 100 * 2000 / 1000 = 200 ms, before the
  // trace's delay and the window offset are added.
  s += "   " + shortnumber(recordrow * p.usperrow / 1000.0 + t.trhead[word::kFirstTime] + p.windowms) + " ms";
  const double pos = rowposition(p.startrow, k, p.samplesperrow);
  const int64_t first = v.buf.format.windowfirst;  // the window's first sample of a long trace
  // The smaller of the trace's own count and the file's bounds the readout, so a short trace shows
  // no amplitude past its end.
  const int64_t n = std::min<int64_t>(t.trhead[word::kSamples], v.file.nsamp);
  float amp = 0;
  const bool floats = t.trhead[word::kEncoding] == kFloatMarker;
  // These bounds keep the rounded index within 0..n-1: 2.4 reads sample 2 and 2.5 reads sample 3.
  // A failed read leaves the amplitude out, and a dead trace shows 0 whatever was read.
  if (pos > -0.5 && pos < n - 0.5 &&
      readsampleat(v.buf.format, v.file.datafile, t.filepos, floats,
                   first + static_cast<int64_t>(std::floor(pos + 0.5)), amp))
    s += "   Amplitude " + shortnumber(t.trhead[word::kTraceId] == traceid::kDead ? 0.0 : amp);
  return s;
}

}  // namespace tarnell
