// SPDX-License-Identifier: GPL-3.0-or-later
// The Trace Headers table, the click on a trace and the pointer readout.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "data/gathers.h"
#include "formats/traceformat.h"
#include "plot/traceheaders.h"
#include "plotfixture.h"

namespace tarnell::test {
namespace {

// A 16-bit trace of CDP gather data (samples as whole numbers).
TraceSpec inttrace(int cdp, int number, std::vector<float> samples, bool last,
                   const std::map<int, int16_t>& more = {}) {
  // The defaults mark a float trace, with word 60 set to 21930, so both the flag and the word are
  // changed here; changing only one would leave header and samples disagreeing. This happens after
  // the extra words went in, so a word 60 passed in `more` is overwritten with 0.
  TraceSpec t = cdptrace(cdp, number, std::move(samples), last, 0, more);
  t.floats = false;
  t.words[60] = 0;
  return t;
}

// Adds a ready-plotted gather to the plot fixture. The tests call openthree() first, because it
// sets the file, its path and the list of plotted traces that the table, the click and the readout
// work from.
class HeadersTest : public PlotTest {
 protected:
  // Gather 7 of three traces (float, 16-bit, float with a delay), then gather 8.
  void openthree() {
    // The traces differ on purpose: word 15 = 2 marks the second as dead, and the third has a
    // delay of 100 ms and -12 in word 17. A float trace takes 240 + 4 * 6 = 264 bytes and the
    // 16-bit one 240 + 2 * 6 = 252, so trace positions are not evenly spaced in the file.
    open(tracebytes(cdptrace(7, 1, {0, 0.5f, -0.25f, 2.0f, 0, 0}, false)) +
         tracebytes(inttrace(7, 2, {0, -300, 1200, 7, 0, 0}, false, {{15, 2}})) +
         tracebytes(cdptrace(7, 3, {0, 1.5f, 0, 0, 0, 0}, true, 0, {{55, 100}, {17, -12}})) +
         tracebytes(cdptrace(8, 1, {0, 0, 0, 0, 0, 0}, true)));
    next(v);
  }
};

TEST_F(HeadersTest, OneRowPerTraceOfThePictureWithTheViewersWordsNamed) {
  openthree();
  const auto captions = headercaptions(v);
  // The row number comes first and the 120 header words follow, so a column's index is also its
  // word number.
  ASSERT_EQ(captions.size(), 121u);
  EXPECT_EQ(captions[0], "Trace");
  EXPECT_EQ(captions[1], "1 Data type");
  // A word the viewer has no name for is captioned with its bare number.
  EXPECT_EQ(captions[5], "5");
  EXPECT_EQ(captions[12], "12 CDP");
  EXPECT_EQ(captions[14], "14 Trace in CDP");
  EXPECT_EQ(captions[55], "55 Delay (ms)");
  EXPECT_EQ(captions[88], "88 Gather end");
  EXPECT_EQ(captions[120], "120");
  ASSERT_EQ(v.plot.plotted.size(), 3u);
  const auto third = headercells(v, 2);
  ASSERT_EQ(third.size(), 121u);
  EXPECT_EQ(third[0], "3");
  EXPECT_EQ(third[12], "7");
  EXPECT_EQ(third[17], "-12");
  EXPECT_EQ(third[55], "100");
  EXPECT_EQ(third[88], "1");
  // Rows count from 0, so 3 is one past the last trace and gives no cells.
  EXPECT_TRUE(headercells(v, 3).empty());
  // The next gather replaces the rows.
  next(v);
  ASSERT_EQ(v.plot.plotted.size(), 1u);
  EXPECT_EQ(headercells(v, 0)[12], "8");
}

TEST_F(HeadersTest, CsvAndClipboardTextHoldCaptionsThenOneLinePerTrace) {
  openthree();
  const std::string csv = headerscsv(v);
  // One caption line and three rows, the last row ending in a newline as well.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 4);
  EXPECT_EQ(csv.substr(0, 40), "Trace,1 Data type,2 Trace count,3,4,5,6 ");
  // The newline in the search ties it to the start of a row; a plain "3," would already match
  // inside the caption line.
  const size_t third = csv.find("\n3,");
  ASSERT_NE(third, std::string::npos);
  EXPECT_EQ(csv.substr(third, 20), "\n3,1,1,0,0,0,0,0,0,0");
  const std::string text = headerstext(v);
  EXPECT_EQ(text.substr(0, 18), "Trace\t1 Data type\t");
  // 121 cells need 120 tabs between them, on each of the four lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 4 * 120);
}

TEST_F(HeadersTest, AClickOnATraceSelectsItsRowOnlyWhileTheTableIsOpen) {
  openthree();  // traces at x = 30, 40, 50, spacing 10
  struct Case {
    const char* name;
    bool open;
    int x;
    int row;
  };
  // A trace owns the columns from half a spacing left of its line up to, but not including, half a
  // spacing right. With spacing 10 the trace at 40 takes 35 to 44, 45 goes to the trace at 50, and
  // 55 is past that one's last column, 54.
  const Case cases[] = {
      {"closed: every press beeps", false, 40, -1},
      {"on the zero line", true, 40, 1},
      {"half a spacing left is still that trace", true, 35, 1},
      {"just short of half a spacing right", true, 44, 1},
      {"half a spacing right is the next trace", true, 45, 2},
      {"beyond the last trace", true, 55, -1},
      {"over the time labels", true, 10, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    v.headers.open = c.open;
    // -7 is neither a row nor the -1 returned for a miss, so it shows whether a rejected press
    // left the selection alone or reset it.
    v.headers.selected = -7;
    const int beeps = platform.beeps;
    // Picture row 60 lies below the data rows, 47 to 52, so the column alone decides the trace
    // here.
    EXPECT_EQ(pictureclick(v, c.x, 60), c.row);
    EXPECT_EQ(platform.beeps, beeps + (c.row < 0 ? 1 : 0));
    EXPECT_EQ(v.headers.selected, c.row < 0 ? -7 : c.row);
  }
}

TEST_F(HeadersTest, TheReadoutGivesPositionKeysTimeAndTheSampleFromTheFile) {
  openthree();
  // The readout fetches samples from the same open file that Next reads on from, so it has to put
  // the position back or the next gather would start in the wrong place.
  const int64_t at = position();
  struct Case {
    const char* name;
    int x, y;
    std::string text;
  };
  const std::string one = "Trace 1 of 3   CDP 7   Trace in CDP 1";
  // The time is the sample number times 1 ms plus the trace's delay: row 47 of the third trace is
  // sample 1, so 100 + 1 = 101 ms. Samples run from 0 to 5, so row 52 (sample 6) still has a time
  // but no amplitude, and row 53 has neither.
  const Case cases[] = {
      {"above the data: the trace alone", 30, kHeaderHeight, one},
      {"first data row is sample 1", 30, kHeaderHeight + 1, one + "   1 ms   Amplitude 0.5"},
      {"a float sample", 32, kHeaderHeight + 3, one + "   3 ms   Amplitude 2"},
      {"a 16-bit sample", 40, kHeaderHeight + 2,
       "Trace 2 of 3   CDP 7   Trace in CDP 2   2 ms   Amplitude 0"},  // dead: painted as 0
      {"the trace's own delay is added", 50, kHeaderHeight + 1,
       "Trace 3 of 3   CDP 7   Trace in CDP 3   101 ms   Amplitude 1.5"},
      {"the last sample", 50, kHeaderHeight + 5, "Trace 3 of 3   CDP 7   Trace in CDP 3   105 ms   Amplitude 0"},
      {"the last row lies past the last sample", 50, kHeaderHeight + 6,
       "Trace 3 of 3   CDP 7   Trace in CDP 3   106 ms"},
      {"below the data", 50, kHeaderHeight + 7, "Trace 3 of 3   CDP 7   Trace in CDP 3"},
      {"off the traces", 200, kHeaderHeight + 2, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cursorreadout(v, c.x, c.y), c.text) << c.name;
  EXPECT_EQ(position(), at);  // the file stands where Next left it
  // A live 16-bit trace reads its own sample.
  v.plot.plotted[1].trhead[15] = 0;
  // Only the header kept with the plotted trace was changed; the file still holds 2 in word 15.
  // The kept copy therefore decides whether the trace is dead, while the 1200 is sample 2 read
  // from the file.
  EXPECT_EQ(cursorreadout(v, 40, kHeaderHeight + 2), "Trace 2 of 3   CDP 7   Trace in CDP 2   2 ms   Amplitude 1200");
}

TEST_F(HeadersTest, AFileCutShortGivesNoAmplitudeAndUnnamedKeysReadAsWords) {
  openthree();
  v.file.keyword2 = 17;
  v.plot.plotted[2].filepos = 1 << 30;  // beyond the end of the file
  // The sample cannot be read, but the time needs only the row and the kept header, so it is still
  // shown.
  EXPECT_EQ(cursorreadout(v, 50, kHeaderHeight + 1), "Trace 3 of 3   CDP 7   Word 17 -12   101 ms");
}

TEST_F(HeadersTest, SaveAsCsvWritesTheTableOrSaysWhyNot) {
  openthree();
  // openthree() must have run, since opening the data sets `path`; the table goes into the same
  // temporary folder.
  const std::string folder = path.substr(0, path.rfind('/'));
  struct Case {
    const char* name;
    FileDialogResult answer;
    bool written;
    size_t boxes;
  };
  FileDialogResult cancel;
  cancel.cancelled = true;
  FileDialogResult good;
  good.path = folder + "/table.csv";
  FileDialogResult missing;
  missing.path = folder + "/no/such/folder/table.csv";
  const Case cases[] = {
      {"cancel writes nothing", cancel, false, 0},
      {"a file is written whole", good, true, 0},
      {"a folder that is not there is told", missing, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes what an earlier case wrote; otherwise the case with the missing folder would find
    // the previous table and appear to have written one.
    std::remove(good.path.c_str());
    platform.boxes.clear();
    platform.savedialogs = {c.answer};
    saveheaderscsv(v);
    EXPECT_EQ(platform.savedialogspecs.back().filename, "headers.csv");
    // A file that is not there leaves the stream unreadable and `got` empty, which is what the
    // unwritten cases expect. Binary mode keeps the line ends as written for the comparison.
    std::ifstream in(good.path, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, c.written ? headerscsv(v) : "");
    ASSERT_EQ(platform.boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(platform.boxes[0].title, "Save as CSV");
      // Searching backwards from position 0 can match only at the start, so this checks the
      // opening of the message and leaves the reason after the path open.
      EXPECT_EQ(platform.boxes[0].text.rfind("The trace headers could not be saved as\r\n" + missing.path + "\r\n", 0),
                0u);
    }
  }
}

// SEG-Y and SU files are tabled by the standard fields with their whole
// values as the file holds them, never the words the reader derives.
TEST(SegyHeaders, StandardFieldsWithWholeValuesInEitherByteOrderAndTheReadoutsKeysWhole) {
  struct Case {
    const char* name;
    bool su, little;
    int format;
  };
  const Case cases[] = {
      {"SEG-Y big-endian, IBM float", false, false, 1},
      {"SEG-Y rev 2 little-endian, IEEE float", false, true, 5},
      {"SEG-Y little-endian, 16-bit integer", false, true, 3},
      {"SU little-endian", true, true, 5},
      {"SU big-endian", true, false, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SegySpec s;
    s.su = c.su, s.little = c.little, s.format = c.format, s.samples = 4, s.sorting = 2;
    // Both little-endian SEG-Y cases become revision 2 and carry the byte order word; the SU cases
    // and the big-endian SEG-Y case stay at 1 without it.
    s.revision = c.little && !c.su ? 2 : 1;
    s.byteorderword = s.revision == 2;
    // 16-bit integers cannot hold -2.5 or 0.5, so that case gets whole samples.
    const bool ints = c.format == 3;
    for (int i = 0; i < 6; ++i) {
      // Traces 0 to 2 form CDP 120345 and 3 to 5 form 120346, each numbered 1 to 3. The CDP does
      // not fit 16 bits: cut to a signed word, 120345 would read -10727.
      SegyTrace t = segytrace(120345 + i / 3, i % 3 + 1,
                              ints ? std::vector<double>{1, -2, 100, 3} : std::vector<double>{1, -2.5, 100, 0.5});
      t.fields[1] = 70001 + i;  // where the reader derives data type and trace count
      t.fields[9] = 77;
      t.fields[29] = i == 1 ? 9 : 1;  // a gun signature, plotted as an ordinary trace
      t.fields[71] = -100;
      t.fields[73] = -2000000;
      t.fields[117] = 2000;
      // Fields are keyed by their first byte, so this fills the last four bytes of the 240-byte
      // header, which make the last column.
      t.fields[237] = 123456789;
      s.traces.push_back(t);
    }
    ViewerFixture f;
    f.v.picture1.setWidth(400);
    f.openbytes(segybytes(s), c.su ? "line.su" : "line.sgy");
    ASSERT_TRUE(f.datacommands());
    ASSERT_EQ(f.v.plot.plotted.size(), 3u);

    const auto captions = headercaptions(f.v);
    ASSERT_EQ(captions.size(), tracefields().size() + 1);
    EXPECT_EQ(captions[0], "Trace");
    EXPECT_EQ(captions[1], "Trace sequence number within line (1-4)");
    EXPECT_EQ(captions[3], "Original field record number (9-12)");
    EXPECT_EQ(captions[6], "Ensemble (CDP) number (21-24)");
    EXPECT_EQ(captions[8], "Trace identification code (29-30)");
    EXPECT_EQ(captions.back(), "Unassigned (237-240)");
    // A caption that is not found gives captions.size(), one past the end. The check on the
    // largest of the four columns below catches that before any cell is indexed with it.
    auto column = [&](const std::string& caption) {
      return static_cast<size_t>(std::find(captions.begin(), captions.end(), caption) - captions.begin());
    };
    const size_t last = column("Geophone group number of last trace (175-176)");  // word 88: gather end
    const size_t gain = column("Gain type of field instruments (119-120)");       // word 60: encoding
    const size_t scalar = column("Scalar for coordinates (71-72)");
    const size_t sourcex = column("Source coordinate X (73-76)");
    ASSERT_LT(std::max({last, gain, scalar, sourcex}), captions.size());

    for (size_t r = 0; r < 3; ++r) {
      const auto cells = headercells(f.v, r);
      ASSERT_EQ(cells.size(), captions.size());
      EXPECT_EQ(cells[0], std::to_string(r + 1));
      EXPECT_EQ(cells[1], std::to_string(70001 + r));
      EXPECT_EQ(cells[3], "77");
      EXPECT_EQ(cells[6], "120345");
      EXPECT_EQ(cells[7], std::to_string(r + 1));
      EXPECT_EQ(cells[8], r == 1 ? "9" : "1");
      EXPECT_EQ(cells[scalar], "-100");
      EXPECT_EQ(cells[sourcex], "-2000000");
      // The third row ends its gather, yet shows 0 here like the others, because the file's own
      // field was never set.
      EXPECT_EQ(cells[last], "0");
      EXPECT_EQ(cells[gain], "0");
      EXPECT_EQ(cells.back(), "123456789");
    }
    EXPECT_EQ(headerscsv(f.v).rfind("Trace,Trace sequence number within line (1-4),"
                                    "Trace sequence number within file (5-8),",
                                    0),
              0u);

    // The readout: whole keys, and samples decoded as the file holds them.
    const PlottedTrace& first = f.v.plot.plotted[0];
    const int x = static_cast<int>(first.tracex);
    EXPECT_EQ(cursorreadout(f.v, x, f.v.plot.headerheight), "Trace 1 of 3   CDP 120345   Trace in CDP 1");
    // A set ignores order and repeats, so the check holds however many picture rows fall on one
    // sample. Rows without an amplitude add nothing.
    std::set<std::string> amplitudes;
    for (int y = f.v.plot.headerheight + 1; y <= f.v.plot.headerheight + f.v.plot.nrows; ++y) {
      const std::string text = cursorreadout(f.v, x, y);
      const size_t at = text.find("Amplitude ");
      // 10 is the length of "Amplitude " with its space, leaving just the number.
      if (at != std::string::npos) amplitudes.insert(text.substr(at + 10));
    }
    // (The first data row is record row 1: the samples after the first.)
    const std::set<std::string> samples =
        ints ? std::set<std::string>{"-2", "100", "3"} : std::set<std::string>{"-2.5", "100", "0.5"};
    EXPECT_EQ(amplitudes, samples);

    // The next gather's rows.
    next(f.v);
    ASSERT_EQ(f.v.plot.plotted.size(), 3u);
    // One more than the first gather's CDP, again whole, so the rows were replaced and not added
    // to.
    EXPECT_EQ(headercells(f.v, 0)[6], "120346");
  }
}

}  // namespace
}  // namespace tarnell::test
