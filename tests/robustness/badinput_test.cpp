// SPDX-License-Identifier: GPL-3.0-or-later
// Files the viewer did not write: damaged data files, odd history names,
// hand-edited settings files, files that change or vanish while open. For
// each the table says what the user sees (or, where the program is silent,
// the state it leaves behind). Nothing may crash, hang or read out of bounds:
// the sanitizer build runs these too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/gathers.h"
#include "data/history.h"
#include "data/opencmd.h"
#include "data/search.h"
#include "library/lowfile.h"
#include "plot/next.h"
#include "settings/settings.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

using test::headerbytes;
using test::tempfolder;
using test::tracebytes;
using test::TraceSpec;
using test::writetempfile;

const std::string kCorrupt3 =
    "This data appears to be corrupt.\r\nNumber of samples,traces or sample-\r\nrate are not valid.  Can not continue.";
// The two messages tell the causes apart: the table below expects the longer one for a missing or
// short first header or a bad word 58, and this one for a word 60 that names no known encoding.
const std::string kCorrupt2 = "This data appears to be corrupt.\r\nCan not continue";
const std::string kEndOfFile = "End of file reached.\r\nRewinding file";
const std::string kSearchEnd = "End of file reached.\r\nRewinding input file\r\nPress SEARCH to continue";
// A plot error box may go on after these words, so BadDataFile compares just this start of it.
const std::string kPlotError = "An error occured during the plotting of the data";
const std::string kNoHistory = "I'm Sorry there is no history file associated with this data set.";
const std::string kNotFound = "That file name is not found.";

// One CDP trace: gather cdp, trace number tr, n samples (float or 16-bit).
TraceSpec cdptrace(int cdp, int tr, std::vector<float> samples, bool last, bool floats = true) {
  // The keys of words count from 1, so word n lies at byte 2 * (n - 1) of the 240-byte header:
  // word 58, the sample count, is at bytes 114 and 115. Word 88 is 1 in the trace that closes a
  // gather.
  TraceSpec t;
  t.words = {{1, 1},
             {2, 1},
             {12, static_cast<int16_t>(cdp)},
             {14, static_cast<int16_t>(tr)},
             {58, static_cast<int16_t>(samples.size())},
             {59, 2000},
             {88, last ? 1 : 0}};
  // Word 60 stays unset for 16-bit samples. It must agree with the floats member, which decides
  // how the samples are written, unless a test wants them to differ.
  if (floats) t.words[60] = kFloatMarker;
  // The move has to come after the words are filled, because word 58 is taken from samples.size()
  // and a moved-from vector would no longer give the count.
  t.samples = std::move(samples);
  t.floats = floats;
  return t;
}

// A fixed sine between -1 and 1, so that plots of these traces meet no odd values unless a row
// puts them in.
std::vector<float> wave(int n) {
  std::vector<float> s(n);
  for (int i = 0; i < n; ++i) s[i] = static_cast<float>(std::sin(i * 0.3));
  return s;
}

// A viewer on the scripted platform, with a picture of a usual size.
struct Session : test::ViewerFixture {
  // The width is set before any file is opened, because opening a file also plots its first
  // gather.
  Session() { v.picture1.setWidth(400); }
  ~Session() {
    // A handle of zero or below stands for no open file, as after a file that could not be opened,
    // and must not be passed to lclose.
    if (v.file.datafile > 0) lclose(v.file.datafile);
  }
  std::vector<std::string> texts() const { return p.boxtexts(); }
  bool anyBoxStartsWith(const std::string& start) const {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the rest of the text.
    for (const auto& t : texts())
      if (t.rfind(start, 0) == 0) return true;
    return false;
  }
};

// ---- Data files --------------------------------------------------------------

struct BadFile {
  // Also becomes the test's name once punctuation and spaces are replaced, so two rows must still
  // differ after that.
  const char* name;
  // A function, so that the bytes are built when the row's own test runs and not for the whole
  // table at once.
  std::function<std::string()> bytes;
  // An empty list demands that no box appears at all.
  std::vector<std::string> boxes;       // the texts the user sees, in order (open and first plot)
  std::function<void(Session&)> state;  // what is left behind
};

// The state after a file was turned down at open: both commands are off and the handle is dead.
// Seeking 0 bytes from the current position (origin 1) would return the position on a live handle
// and moves nothing, so -1 shows that it was closed.
void refused(Session& s) {
  EXPECT_FALSE(s.v.ui.command3);
  EXPECT_FALSE(s.v.ui.filesearch);
  EXPECT_EQ(llseek(s.v.file.datafile, 0, 1), -1) << "the refused file is closed";
}

// The count is captured by value because the returned function outlives this call. A trace whose
// samples are cut short still counts as plotted.
std::function<void(Session&)> plotted(int traces) {
  return [traces](Session& s) {
    EXPECT_TRUE(s.v.ui.command3);
    EXPECT_EQ(s.v.plot.tracesplotted, traces);
  };
}

// The rows are built once, on the first call, and live until the program ends, so tests may keep
// references to them. Tests are numbered by position here.
const std::vector<BadFile>& badfiles() {
  static const std::vector<BadFile> rows = {
      {"an empty file", [] { return std::string(); }, {kCorrupt3}, refused},
      {"a file shorter than one header",
       [] { return tracebytes(cdptrace(1, 1, wave(10), true)).substr(0, 100); },
       {kCorrupt3},
       refused},
      {"a header cut short after the first trace",
       [] {
         // The first trace takes 240 + 40 = 280 bytes and 120 bytes of the next header follow.
         // Those reach through word 60, so the sample count is present, but half a header must
         // still be taken as the end of the file.
         return tracebytes(cdptrace(1, 1, wave(10), false)) + headerbytes({{1, 1}, {58, 10}}).substr(0, 120);
       },
       {kEndOfFile},
       plotted(1)},
      {"a sample block cut short",
       [] {
         std::string two = tracebytes(cdptrace(1, 1, wave(10), false)) + tracebytes(cdptrace(1, 2, wave(10), true));
         // Both traces take 280 bytes, so 543 of 560 remain: the second header is whole and 23 of
         // its 40 sample bytes are there. That trace is plotted and the end of the file is
         // reported as well.
         return two.substr(0, two.size() - 17);
       },
       {kEndOfFile},
       plotted(2)},
      {"word 58 negative in the first trace",
       [] {
         TraceSpec t = cdptrace(1, 1, wave(10), true);
         // The word is changed after the trace was built, so the ten samples still follow the
         // header and the count alone is wrong.
         t.words[58] = -5;
         return tracebytes(t);
       },
       {kCorrupt3},
       refused},
      {"word 58 zero in the first trace",
       [] {
         TraceSpec t = cdptrace(1, 1, wave(10), true);
         t.words[58] = 0;
         return tracebytes(t);
       },
       {kCorrupt3},
       refused},
      {"word 58 zero in a later trace ends the gather there",
       [] {
         // No samples makes word 58 zero, and the first trace of gather 2 follows this header
         // directly. A count of one plotted trace shows that the reader stopped here and did not
         // run on into the next gather.
         TraceSpec t = cdptrace(1, 2, {}, true);
         return tracebytes(cdptrace(1, 1, wave(10), false)) + tracebytes(t) +
                tracebytes(cdptrace(2, 1, wave(10), true));
       },
       {},
       plotted(1)},
      {"word 58 negative in a later trace ends the gather there",
       [] {
         TraceSpec t = cdptrace(1, 2, wave(10), true);
         // The lowest 16-bit value, whose negation does not fit in 16 bits, so turning the sign
         // round would not give a usable length.
         t.words[58] = -32768;
         return tracebytes(cdptrace(1, 1, wave(10), false)) + tracebytes(t);
       },
       {},
       plotted(1)},
      {"word 58 larger in a later float trace is cut to the first trace's length",
       [] {
         // The second trace holds 1600 bytes of samples where the first holds 40. The third header
         // therefore starts 1840 bytes after the second one, however few of the samples are used.
         return tracebytes(cdptrace(1, 1, wave(10), false)) + tracebytes(cdptrace(1, 2, wave(400), false)) +
                tracebytes(cdptrace(1, 3, wave(10), true));
       },
       {},
       plotted(3)},
      {"word 58 larger in a later 16-bit trace is a plot error, and the plot goes on",
       [] {
         // 16-bit samples take 2 bytes, so the second trace brings 600 bytes against 6 in the
         // first. Unlike the float row above, this one expects an error box, yet all three traces
         // count.
         return tracebytes(cdptrace(1, 1, {1, 2, 3}, false, false)) +
                tracebytes(cdptrace(1, 2, std::vector<float>(300, 7), false, false)) +
                tracebytes(cdptrace(1, 3, {3, 2, 1}, true, false));
       },
       {kPlotError},
       plotted(3)},
      {"word 60 changing mid-file reads every trace in its own encoding",
       [] {
         TraceSpec odd = cdptrace(1, 3, {4, 5, 6, 7}, true, false);
         // The same value in the first trace gets the file refused (next row); in a later trace it
         // is read as 16-bit. The sample blocks here are 8, 16 and 8 bytes, so a wrong encoding
         // would also misplace the header after it.
         odd.words[60] = 1;  // not the float marker: 16-bit samples
         return tracebytes(cdptrace(1, 1, {1, 2, 3, 4}, false, false)) +
                tracebytes(cdptrace(1, 2, {.5f, -.5f, 1, -1}, false, true)) + tracebytes(odd);
       },
       {},
       plotted(3)},
      {"word 60 neither 0 nor the float marker in the first trace",
       [] {
         TraceSpec t = cdptrace(1, 1, {1, 2, 3, 4}, true, false);
         t.words[60] = 1;
         return tracebytes(t);
       },
       {kCorrupt2},
       refused},
      {"NaN, infinite and huge float samples",
       [] {
         // The first trace mixes the special values with ones close to the largest float, where
         // doubling overflows to infinity, and the smallest one above zero. The second has no
         // number to scale by, since comparisons with NaN are false, and the third has no finite
         // peak.
         const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
         return tracebytes(cdptrace(1, 1, {nan, inf, -inf, 3.4e38f, -3.4e38f, 1e-45f, 0, 1}, false)) +
                tracebytes(cdptrace(1, 2, std::vector<float>(8, nan), false)) +
                tracebytes(cdptrace(1, 3, std::vector<float>(8, inf), true));
       },
       {},
       plotted(3)},
  };
  return rows;
}

class BadDataFile : public ::testing::TestWithParam<size_t> {};

TEST_P(BadDataFile, showsItsMessageAndLeavesASoundState) {
  // The parameter is a row number, which the name function below uses too.
  const BadFile& row = badfiles()[GetParam()];
  SCOPED_TRACE(row.name);
  Session s;
  // Plot error boxes: do not repeat them (in this Next and the two below).
  s.p.answers.assign(8, Answer::No);
  s.open(writetempfile(row.bytes(), "bad.dat"));
  std::vector<std::string> shown;
  // Shortens a plot error to its known start and leaves other texts whole, so the comparison
  // checks the number and order of the boxes as well as their words.
  for (const auto& t : s.texts()) shown.push_back(t.rfind(kPlotError, 0) == 0 ? kPlotError : t);
  EXPECT_EQ(shown, row.boxes);
  row.state(s);
  // Where Next is enabled the user may press it again, past the end and back.
  if (s.v.ui.command3) {
    // These presses have no expectations of their own: they must return without a crash or a
    // sanitizer report. They come after the state check because they change the plotted count.
    next(s.v);
    next(s.v);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, BadDataFile, ::testing::Range<size_t>(0, badfiles().size()), [](const auto& info) {
  std::string n;
  // Test names may hold only letters, digits and underscores, so "an empty file" becomes
  // an_empty_file. The cast matters because isalnum is undefined for negative char values.
  for (const char* p = badfiles()[info.param].name; *p; ++p)
    n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// Type 3 names its key words in words 3 and 4; nothing checks them at open.
class SpecialKeyWords : public ::testing::TestWithParam<int16_t> {};

// A header has 240 / 2 = 120 words, so usable indexes run from 1 to 120. The three keys lie just
// below, negative and far above. Opening must plot all three traces without a box; the refusal
// comes only with the search.
TEST_P(SpecialKeyWords, plotWithoutReadingOutsideTheHeaderAndTheSearchRefusesTheWord) {
  const int16_t key = GetParam();
  std::string bytes;
  for (int tr = 1; tr <= 3; ++tr) {
    TraceSpec t = cdptrace(7, tr, wave(20), tr == 3);
    t.words[1] = 3;
    t.words[3] = key;
    t.words[4] = key;
    bytes += tracebytes(t);
  }
  Session s;
  s.open(writetempfile(bytes, "special.dat"));
  EXPECT_TRUE(s.texts().empty());
  EXPECT_EQ(s.v.plot.tracesplotted, 3);
  EditsearState d;
  // Fills the dialog state from the viewer, so it has to run before the search that uses it.
  editsear_load(s.v, d);
  editsear_search(s.v, d);
  ASSERT_FALSE(s.p.boxes.empty());
  EXPECT_EQ(s.p.boxes.back().text, "Header index value out of range. 0<x<121");
  EXPECT_EQ(s.p.boxes.back().title, "Tarnell Search Error");
}

INSTANTIATE_TEST_SUITE_P(Table, SpecialKeyWords, ::testing::Values<int16_t>(0, -5, 500));

// ---- Data files that change while open ------------------------------------------

std::string threegathers(int traces = 4, int samples = 50) {
  // By default a trace is 240 + 200 = 440 bytes and the file 12 traces. Only the last trace of a
  // gather carries the end mark, so one Next moves on by one gather.
  std::string bytes;
  for (int g = 1; g <= 3; ++g)
    for (int tr = 1; tr <= traces; ++tr) bytes += tracebytes(cdptrace(g, tr, wave(samples), tr == traces));
  return bytes;
}

TEST(FileChangedWhileOpen, aFileTruncatedWhileOpenReadsAsItsEnd) {
  Session s;
  // Gathers of 40 traces of 8240 bytes. The cut lies far beyond what the
  // reader has read ahead (which it may still hand out as it read it), on a
  // page boundary (a mapped page holding the new end reads as zeros past it).
  std::string path = writetempfile(threegathers(40, 2000), "cut.dat");
  s.open(path);
  // The cut below is worked out from a first gather of exactly 40 traces, so the test stops here
  // if that does not hold.
  ASSERT_EQ(s.v.plot.tracesplotted, 40);
  ASSERT_EQ(::truncate(path.c_str(), 4096 * 141), 0);  // 736 bytes into the 71st trace
  // Traces 41 to 70 are whole. Of trace 71, 736 - 240 = 496 bytes of samples are left, which is
  // 124 of 2000, and it still counts: 30 + 1 = 31.
  next(s.v);  // the second gather: 30 whole traces, then one whose samples are cut short
  EXPECT_EQ(s.texts(), std::vector<std::string>{kEndOfFile});
  EXPECT_EQ(s.v.plot.tracesplotted, 31);
  next(s.v);  // rewound: the first gather again
  EXPECT_EQ(s.v.plot.tracesplotted, 40);
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  // Only the state after the second press is checked, since the first may still find traces that
  // were read ahead.
  next(s.v);
  next(s.v);
  EXPECT_EQ(s.v.plot.tracesplotted, 0);
}

TEST(FileChangedWhileOpen, aFileDeletedWhileOpenStillPlotsAndTheSearchSaysItIsGoneAndKeepsIt) {
  Session s;
  std::string path = writetempfile(threegathers(), "gone.dat");
  s.open(path);
  // Unlinking removes the name, while the data stays readable through the handle that is already
  // open.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  next(s.v);
  EXPECT_EQ(s.v.plot.tracesplotted, 4) << "the open handle still reads the file";
  EditsearState d;
  editsear_load(s.v, d);
  EXPECT_EQ(editsear_search(s.v, d), SearchEnd::Hit);  // the name no longer opens; the open file is searched
  EXPECT_EQ(s.texts(), std::vector<std::string>{kNotFound});
  EXPECT_GT(s.v.file.datafile, 0);
  next(s.v);
  EXPECT_EQ(s.v.plot.tracesplotted, 4) << "Next keeps working";
  // Word 12 is the gather number. Open showed gather 1 and the first Next gather 2, so 3 here
  // means the search did not send the reader back to the start. The box count below stays at the
  // one from the search.
  EXPECT_EQ(s.v.buf.trhead[12], 3);
  EXPECT_EQ(s.texts().size(), 1u);
}

TEST(FileChangedWhileOpen, anUnreadableFileOpensSilentlyAsNoFile) {
  std::string path = writetempfile(threegathers(), "locked.dat");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  if (::access(path.c_str(), R_OK) == 0)
    GTEST_SKIP() << "running with the power to read any file (root): a file without permissions is readable anyway";
  Session s;
  // A good file is opened first, so that the failed open has something to replace and the negative
  // handle afterwards cannot be a leftover starting value.
  s.open(writetempfile(threegathers(), "before.dat"));
  ASSERT_GT(s.v.file.datafile, 0);
  s.open(path);
  EXPECT_TRUE(s.texts().empty());
  EXPECT_LT(s.v.file.datafile, 0) << "the previous file is closed and no file is usable";
  // With no file usable, Next must do nothing and stay silent.
  next(s.v);
  EXPECT_TRUE(s.texts().empty());
}

// ---- History names from the first header ---------------------------------------

struct HistoryName {
  // Used unchanged as the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Written as given and independent of how many name bytes follow, so a row can claim too few or
  // too many.
  int16_t length;        // word 93
  std::string bytes;     // the name bytes from offset 186
  std::string file;      // a history file to create, relative to the data folder ("" = none)
  std::string firstbox;  // the first box View History shows ("" = none: the page is drawn)
};

std::string header93(int16_t length, const std::string& name) {
  std::string h = tracebytes(cdptrace(1, 1, wave(10), true));
  // Word 93 starts at byte 2 * 92 = 184, low byte first: 200 is stored as C8 00 and -1 as FF FF.
  h[184] = static_cast<char>(length & 0xFF);
  h[185] = static_cast<char>((length >> 8) & 0xFF);
  // The name has bytes 186 to 239, which is 54. Stopping at 240 keeps a longer one from
  // overwriting the samples.
  for (size_t i = 0; i < name.size() && 186 + i < 240; ++i) h[186 + i] = name[i];
  return h;
}

const std::string k54 = "processing-history-of-line-12-with-a-long-name-54.txt";  // 53 + 1
const std::vector<HistoryName>& historynames() {
  // The rows with length 0 and -1 do create the file, so their message comes from the length and
  // not from a missing file. Length 200 must find the same 54-character file as length 54. The
  // unprintable name is built with an explicit count of 8 bytes.
  static const std::vector<HistoryName> rows = {
      {"length_0", 0, "hist.txt", "hist.txt", kNoHistory},
      {"length_minus_1", -1, "hist.txt", "hist.txt", kNoHistory},
      {"length_54_is_the_whole_tail", 54, k54 + "x", k54 + "x", ""},
      {"length_200_is_cut_to_54", 200, k54 + "x", k54 + "x", ""},
      {"unprintable_bytes", 8, std::string("\x01\x7f\xff\x1b.txt", 8), "", kNotFound},
      {"a_backslash_is_a_folder_separator", 12, "sub\\hist.txt", "sub/hist.txt", ""},
      {"a_slash_is_a_folder_separator", 12, "sub/hist.txt", "sub/hist.txt", ""},
      {"a_name_that_does_not_exist", 8, "none.txt", "", kNotFound},
  };
  return rows;
}

class HistoryNames : public ::testing::TestWithParam<size_t> {};

TEST_P(HistoryNames, viewHistoryShowsThePageOrSaysWhatIsWrong) {
  const HistoryName& row = historynames()[GetParam()];
  // Guards the two rows that rely on the name filling the tail exactly; a changed k54 would make
  // them test something else.
  ASSERT_EQ(k54.size() + 1, 54u);
  std::string folder = tempfolder();
  std::filesystem::create_directories(folder + "/sub");
  if (!row.file.empty()) std::ofstream(folder + "/" + row.file) << "step 1 GEOMETRY\r\nstep 2 STACK\r\n";
  std::string data = folder + "/line.dat";
  // The temporary stream is closed at the end of the statement, so the bytes are in the file
  // before the session opens it.
  std::ofstream(data, std::ios::binary) << header93(row.length, row.bytes);
  Session s;
  s.open(data);
  ASSERT_TRUE(s.texts().empty());
  // The command is on for all rows, even those with no usable length; what is wrong shows only
  // when it is chosen.
  ASSERT_TRUE(s.v.ui.opthist);
  opthist(s.v);
  if (row.firstbox.empty()) {
    EXPECT_TRUE(s.texts().empty()) << s.texts()[0];
    EXPECT_FALSE(s.v.hist.histopen) << "a two-line history is one page";
  } else {
    ASSERT_FALSE(s.texts().empty());
    EXPECT_EQ(s.texts()[0], row.firstbox);
  }
  // A file that is not found also leads to one question for its name, whereas a missing length
  // ends with the message alone.
  if (row.firstbox == kNotFound) {
    ASSERT_EQ(s.p.inputprompts.size(), 1u);
    EXPECT_EQ(s.p.inputprompts[0].rfind("Unable to find ", 0), 0u);
  }
  EXPECT_TRUE(s.v.files.open.empty()) << "no history file is left open";
}

INSTANTIATE_TEST_SUITE_P(Table, HistoryNames, ::testing::Range<size_t>(0, historynames().size()),
                         [](const auto& info) { return std::string(historynames()[info.param].name); });

// ---- Settings files ---------------------------------------------------------------

// Runs in a fresh start directory holding "Tarnell.ini" with the given bytes.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder belongs to the whole process, so it is remembered here and put back in
    // TearDown, which also runs after a failed assertion. Otherwise later tests would start in
    // this folder.
    olddir_ = std::filesystem::current_path();
    dir_ = tempfolder();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override { std::filesystem::current_path(olddir_); }
  // Replaces the whole file, so a test may call it again for another case.
  void put(const std::string& bytes) { std::ofstream(dir_ + "/Tarnell.ini", std::ios::binary) << bytes; }
  std::string get() {
    std::ifstream in(dir_ + "/Tarnell.ini", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Reads the file, checks it was left as it was, writes it back as Exit does
  // and checks the written file reads back to the same 22 lines.
  void readAndRoundTrip(Session& s) {
    const std::string before = get();
    readsettings(s.v);
    EXPECT_EQ(get(), before) << "reading never changes the file";
    // A failed ASSERT leaves this helper only; the calling test goes on with its own checks.
    ASSERT_TRUE(writesettings(s.v));
    const std::string written = get();
    int lines = 0;
    // Steps over both bytes of a line end before searching on, so none is counted twice.
    for (size_t p = 0; (p = written.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    EXPECT_EQ(lines, 22);
    Session again;
    readsettings(again.v);
    // Compares the text made from the second session with the written file, so a value that
    // changes when it is read and written again is caught even if the first reading accepted it.
    EXPECT_EQ(settingstext(again.v), written);
  }
  std::filesystem::path olddir_;
  std::string dir_;
};

// Keys are line numbers from 1, and a replacement stands for the whole line without its line end.
// Key 13, for instance, replaces lines[12], the area fill flag.
std::string defaultslines(const std::map<int, std::string>& replace) {
  const char* lines[22] = {" 10  trace spacing divisor",
                           " 0  output device  0=screen 1=printer ",
                           " 0  form top ",
                           " 0  form left ",
                           " 4860  form width ",
                           " 4260  form height ",
                           " 10  normalizing divisor ",
                           " 10000  timing line divisor ",
                           " 100  ending time of plot",
                           "/data",
                           " 1  graphics save option flag ",
                           " 1  graphics normalize flag",
                           " 1  area fill flag ",
                           " 10  inches per second ",
                           " 0  starting time of plot ",
                           " 0  state of clipping check box ",
                           " 0  percentage of clipping ",
                           " 0  foreground color value ",
                           " 16777215  background color value ",
                           " 0  font color value ",
                           "-1  place holder no value ",
                           "-1  place holder no value "};
  std::string out;
  for (int i = 1; i <= 22; ++i) {
    auto r = replace.find(i);
    out += (r == replace.end() ? std::string(lines[i - 1]) : r->second) + "\r\n";
  }
  return out;
}

TEST_F(SettingsFile, binaryGarbageGivesTheTraceSpacingMessageAndAWholeFileAtExit) {
  std::string garbage;
  uint32_t x = 12345;
  for (int i = 0; i < 4000; ++i) {
    // A fixed seed gives the same garbage in every run. The unsigned arithmetic wraps at 32 bits
    // by definition, and bits 16 to 23 are taken as the byte.
    x = x * 1103515245 + 12345;
    garbage += static_cast<char>((x >> 16) & 0xFF);
  }
  garbage[0] = '\0';  // no number on line 1
  put(garbage);
  Session s;
  readAndRoundTrip(s);
  EXPECT_TRUE(s.anyBoxStartsWith("Tarnell.INI Has invalid trace spacing constant!"));
  EXPECT_EQ(s.v.settings.tracespacing, 10);
}

TEST_F(SettingsFile, aLineOfTenMegabytesIsReadWholeAndTheLinesAfterItStillCount) {
  put(defaultslines({{10, std::string(10 << 20, 'd')}, {13, " 0  area fill flag "}}));
  Session s;
  readAndRoundTrip(s);
  EXPECT_EQ(s.v.file.lastdir.size(), size_t{10} << 20);
  EXPECT_EQ(s.v.settings.areafill, 0);
  EXPECT_TRUE(s.texts().empty());
}

TEST_F(SettingsFile, missingLinesKeepTheirDefaults) {
  // Three of 22 lines, two of them without a label. The file written back still has all 22, the
  // rest filled from the defaults. 4.5 has an exact float value, so it can be compared with ==.
  put(" 4.5  trace spacing divisor\r\n 0\r\n 100\r\n");
  Session s;
  readAndRoundTrip(s);
  EXPECT_EQ(s.v.settings.tracespacing, 4.5f);
  EXPECT_EQ(s.v.geometry.top, 100);
  EXPECT_EQ(s.v.settings.timingdivisor, 10000);
  EXPECT_EQ(s.v.settings.backcolor, 0x00FFFFFF);
  EXPECT_TRUE(s.texts().empty());
}

TEST_F(SettingsFile, wholeNumbersOutOfTheirFieldsRangeKeepTheDefault) {
  put(defaultslines({{2, " 40000"},
                     {11, "-32769"},
                     {12, " 1E+10"},
                     {13, " 65536"},
                     {16, " 99999"},
                     {18, " 2147483648"},
                     {19, "-2147483649"},
                     {20, " 1E+300"}}));
  Session s;
  readAndRoundTrip(s);
  EXPECT_EQ(s.v.settings.outdevice, 0);
  EXPECT_EQ(s.v.settings.graphicssave, 1);
  EXPECT_EQ(s.v.settings.normalize, 1);
  EXPECT_EQ(s.v.settings.areafill, 1);
  EXPECT_EQ(s.v.settings.clipon, 0);
  EXPECT_EQ(s.v.settings.forecolor, 0);
  EXPECT_EQ(s.v.settings.backcolor, 0x00FFFFFF);
  EXPECT_EQ(s.v.settings.fontcolor, 0);
  EXPECT_TRUE(s.texts().empty());
}

// Floats far out of any sensible range: the file still round-trips, and a plot
// with such settings ends (no endless timing-line loop, no crash).
TEST_F(SettingsFile, floatsOutOfEverySensibleRangeStillPlot) {
  // The first case goes past the largest float, about 3.4E+38. The second has a timing divisor of
  // 0 and an end time of -1 with a start far before it. The third has form sizes beyond any
  // integer, a negative height and divisor, and clipping switched on at -50 percent.
  const std::vector<std::map<int, std::string>> cases = {
      {{1, " 1E+39"}, {7, " 1E+39"}, {8, " 1E+39"}, {9, " 1E+39"}, {14, " 1E+39"}, {15, " 1E+39"}, {17, " 1E+39"}},
      {{1, " 3.4E+38"}, {7, "-3.4E+38"}, {8, " 0"}, {9, "-1"}, {14, " 1E-30"}, {15, "-1E+30"}, {17, " 1E+30"}},
      {{3, " 1E+39"}, {4, "-1E+39"}, {5, " 1E+30"}, {6, "-5"}, {8, "-10000"}, {14, " 0"}, {16, " 1"}, {17, "-50"}},
  };
  std::string data = writetempfile(threegathers(), "plot.dat");
  for (const auto& c : cases) {
    put(defaultslines(c));
    Session s;
    // Also loads the settings into this session, so it has to come before the plot that uses them.
    readAndRoundTrip(s);
    s.p.answers = {Answer::No, Answer::No, Answer::No};  // plot errors: do not repeat them
    EXPECT_NO_THROW({
      s.open(data);
      next(s.v);
    });
  }
}

}  // namespace
}  // namespace tarnell
