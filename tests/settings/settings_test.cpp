// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/fileapi.h"
#include "support/faulty_filecalls.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

// The file has 22 lines in a fixed order, and a value is found by its line number, not by its
// label. Numbers begin with a sign place, a space or a minus sign. The empty tenth line is the
// last folder, which has no label because the whole line is the name.
const std::string kDefaultsFile =
    " 10  trace spacing divisor\r\n"
    " 0  output device  0=screen 1=printer \r\n"
    " 0  form top \r\n"
    " 0  form left \r\n"
    " 4860  form width \r\n"
    " 4260  form height \r\n"
    " 10  normalizing divisor \r\n"
    " 10000  timing line divisor \r\n"
    " 100  ending time of plot\r\n"
    "\r\n"
    " 1  graphics save option flag \r\n"
    " 1  graphics normalize flag\r\n"
    " 1  area fill flag \r\n"
    " 10  inches per second \r\n"
    " 0  starting time of plot \r\n"
    " 0  state of clipping check box \r\n"
    " 0  percentage of clipping \r\n"
    " 0  foreground color value \r\n"
    " 16777215  background color value \r\n"
    " 0  font color value \r\n"
    "-1  place holder no value \r\n"
    "-1  place holder no value \r\n";

// Binary mode keeps CR LF as it is, which the byte for byte comparisons need.
std::string readall(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeall(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

// Each test runs in a fresh start directory of its own.
struct SettingsTest : ::testing::Test {
  // Taken before SetUp changes the directory. The current directory belongs to the whole process,
  // so TearDown has to put it back for the tests that follow.
  std::string olddir = currentdir();
  std::string dir = test::tempfolder();
  test::ScriptedPlatform platform;
  Viewer v{platform};

  // A fatal failure here keeps the test body from running, so no settings file is read or written
  // in the wrong directory.
  void SetUp() override { ASSERT_EQ(::chdir(dir.c_str()), 0); }
  void TearDown() override { (void)::chdir(olddir.c_str()); }

  std::string ini(const std::string& name = "Tarnell.ini") const { return dir + "/" + name; }
  // The names are sorted because a directory is listed in no fixed order. Comparing the whole list
  // also shows that a write left no temporary file behind.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads a settings file holding these lines (each ended with CR LF).
  void readlines(const std::vector<std::string>& lines) {
    // The same viewer is used for repeated calls. That works because readsettings starts from the
    // defaults each time, but message boxes pile up until a test clears them.
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    writeall(ini(), bytes);
    readsettings(v);
  }
};

TEST_F(SettingsTest, AStartWithoutASettingsFileSaysSoAndExitWritesTheDefaultsByteForByte) {
  readsettings(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "Can not find Tarnell.INI file!\r\n");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OK);
  EXPECT_EQ(platform.boxes[0].icon, Icon::None);
  EXPECT_EQ(platform.boxes[0].title, "Tarnell");
  EXPECT_EQ(v.inifile.ininame, "Tarnell.ini");
  EXPECT_EQ(v.inifile.startdir, dir);
  EXPECT_EQ(v.settings.dpix, 96);
  EXPECT_EQ(v.settings.devwidth, 1920);

  v.inifile.closestatus = -1;  // no data file was opened in the run
  EXPECT_EQ(settingstext(v), kDefaultsFile);
  // Both start with values that differ from the expected ones, so the checks prove that
  // writesettings sets them on success too.
  int err = 99;
  bool shown = true;
  EXPECT_TRUE(writesettings(v, &err, &shown));
  EXPECT_EQ(err, 0);
  EXPECT_FALSE(shown);
  EXPECT_EQ(readall(ini()), kDefaultsFile);
  EXPECT_EQ(files(), std::vector<std::string>{"Tarnell.ini"});
  EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(SettingsTest, AFileWrittenByExitRestoresEveryStoredFieldAtTheNextStart) {
  DisplaySettings& s = v.settings;
  // Each field gets a value other than its default, so one that is not written or not read back
  // cannot pass unnoticed.
  s.tracespacing = 12.5f;
  s.outdevice = 1;
  s.normdivisor = -6.25f;
  s.timingdivisor = 100000;
  s.endtime = 4000;
  s.starttime = 250.5f;
  s.graphicssave = 0;
  s.normalize = 0;
  s.areafill = 0;
  s.ips = 2.54f;
  s.clipon = 1;
  s.clippct = 33.33333f;
  s.forecolor = 255;
  s.backcolor = -2147483640;  // the window-text system colour
  s.fontcolor = 0x00123456;
  v.geometry = {1234.5f, -360, 12345678, 9600};
  // The leading spaces, the comma and the non-ASCII bytes must all survive, so the folder line has
  // to be read whole, without trimming, splitting or conversion.
  v.file.lastdir = "  /data/line 7, reprocessed/\xe9t\xe9";
  v.inifile.closestatus = 0;
  ASSERT_TRUE(writesettings(v));
  const std::string written = readall(ini());
  // Singles are written with seven significant digits, so 12345678 becomes 1.234568E+07 and comes
  // back as 12345680.
  EXPECT_NE(written.find(" 1.234568E+07  form width \r\n"), std::string::npos);
  EXPECT_NE(written.find("-2147483640  background color value \r\n"), std::string::npos);
  // This 0 comes from the closestatus set above; a run that opened no data file has -1 there.
  EXPECT_NE(written.find(" 0  place holder no value \r\n"), std::string::npos);

  // A second viewer makes sure that the values come from the file and not from memory.
  test::ScriptedPlatform p2;
  Viewer w{p2};
  readsettings(w);
  EXPECT_TRUE(p2.boxes.empty());
  const DisplaySettings& r = w.settings;
  EXPECT_EQ(r.tracespacing, 12.5f);
  EXPECT_EQ(r.outdevice, 1);
  EXPECT_EQ(r.normdivisor, -6.25f);
  EXPECT_EQ(r.timingdivisor, 100000);
  EXPECT_EQ(r.endtime, 4000);
  EXPECT_EQ(r.starttime, 250.5f);
  EXPECT_EQ(r.graphicssave, 0);
  EXPECT_EQ(r.normalize, 0);
  EXPECT_EQ(r.areafill, 0);
  EXPECT_EQ(r.ips, 2.54f);
  EXPECT_EQ(r.clipon, 1);
  EXPECT_EQ(r.clippct, 33.33333f);
  EXPECT_EQ(r.forecolor, 255);
  EXPECT_EQ(r.backcolor, -2147483640);
  EXPECT_EQ(r.fontcolor, 0x00123456);
  EXPECT_EQ(w.geometry.top, 1234.5f);
  EXPECT_EQ(w.geometry.left, -360);
  EXPECT_EQ(w.geometry.width, 12345680);  // seven digits of 12345678
  EXPECT_EQ(w.geometry.height, 9600);
  EXPECT_EQ(w.file.lastdir, v.file.lastdir);
  // Picture1 takes the colours; the printer is measured.
  EXPECT_EQ(w.picture1.foreColor(), 255);
  EXPECT_EQ(w.picture1.backColor(), -2147483640);
  EXPECT_EQ(r.dpix, 600);
  EXPECT_EQ(r.dpi, 600);
  EXPECT_EQ(r.devwidth, 4800);
  EXPECT_EQ(r.devheight, 6300);
  // Written again, the file is the same bytes.
  w.inifile.closestatus = 0;
  // Rounding happens just once: the width is now 12345680, which again prints as 1.234568E+07.
  EXPECT_EQ(settingstext(w), written);
}

TEST_F(SettingsTest, AFolderNameWithALineEndIsDroppedSoTheLaterLinesStayInPlace) {
  for (const char* folder : {"/data/a\nb", "/data/a\rb", "/data/\r\n"}) {
    v.file.lastdir = folder;
    v.settings.areafill = 0;
    v.settings.fontcolor = 255;
    ASSERT_TRUE(writesettings(v));
    test::ScriptedPlatform p2;
    Viewer w{p2};
    readsettings(w);
    EXPECT_EQ(w.file.lastdir, "");
    EXPECT_EQ(w.settings.areafill, 0) << folder;
    EXPECT_EQ(w.settings.fontcolor, 255) << folder;
    const std::string bytes = readall(ini());
    // The dropped name still leaves its empty line, so the count stays at 22.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 22);
  }
}

TEST_F(SettingsTest, TheFirstLineIsReadWhateverTheSpacesAroundIt) {
  // The last two spellings use exponents: 9.6E0, and 96D-1, where D means the same as E. The
  // comparison is exact, so each spelling must give the very same single.
  for (const char* line : {"9.6", " 9.6", "    9.6    ", "\t9.6 trace spacing divisor", "9.6E0", "96D-1"}) {
    readlines({line});
    EXPECT_EQ(v.settings.tracespacing, 9.6f) << line;
  }
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SettingsTest, AFileOfFiveLinesSetsThoseAndLeavesTheRestAtTheirDefaults) {
  // In order: trace spacing, output device, form top, left and width. Reading stops quietly at the
  // end of the file, without a message.
  readlines({" 20 ", " 1 ", " 100 ", " 200 ", " 3000 "});
  EXPECT_EQ(v.settings.tracespacing, 20);
  EXPECT_EQ(v.settings.outdevice, 1);
  EXPECT_EQ(v.geometry.top, 100);
  EXPECT_EQ(v.geometry.left, 200);
  EXPECT_EQ(v.geometry.width, 3000);
  EXPECT_EQ(v.geometry.height, WindowGeometry{}.height);
  EXPECT_EQ(v.settings.normdivisor, 10);
  EXPECT_EQ(v.settings.timingdivisor, 10000);
  EXPECT_EQ(v.settings.endtime, 100);
  EXPECT_EQ(v.file.lastdir, "");
  EXPECT_EQ(v.settings.graphicssave, 1);
  EXPECT_EQ(v.settings.ips, 10);
  EXPECT_EQ(v.settings.backcolor, 16777215);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SettingsTest, IntegerFieldsRoundHalvesToEvenAndKeepTheirValueOnOverflow) {
  const struct {
    std::string line;
    int16_t flag;
  } rows[] = {{"1.5", 2}, {"2.5", 2}, {"0.5", 0}, {"-0.5", 0}, {"3.5", 4}, {"40000", 1}, {"-1e30", 1}, {"x", 0}};
  for (const auto& r : rows) {
    readlines({"10", "0", "0", "0", "100", "100", "10", "10000", "100", "", r.line});
    EXPECT_EQ(v.settings.graphicssave, r.flag) << r.line;
  }
  readlines({"10", "0", "0", "0",  "100", "100", "10", "10000",      "100",         "",
             "1",  "1", "1", "10", "0",   "0",   "0",  "4294967296", "-2147483640", "2147483647.5"});
  EXPECT_EQ(v.settings.forecolor, 0);  // out of range: Picture1's colour stays
  EXPECT_EQ(v.settings.backcolor, -2147483640);
  EXPECT_EQ(v.settings.fontcolor, 0);
}

TEST_F(SettingsTest, ValuesTheFieldsOrTheWindowCannotTakeAreSkipped) {
  // Too large and too small are treated differently: 1e39 does not fit a single and keeps the old
  // value, while 1e-50 is read as 0. The width and height must also be above zero, because a
  // window cannot take -5 or 0.
  readlines({"1e39", "0", "1e39", "-1e99", "-5", "0", "nan", "1e-50", "-3.5E+38"});
  EXPECT_EQ(v.settings.tracespacing, 10);  // beyond a single: kept
  EXPECT_EQ(v.geometry.top, 0);
  EXPECT_EQ(v.geometry.left, 0);
  EXPECT_EQ(v.geometry.width, WindowGeometry{}.width);  // not positive
  EXPECT_EQ(v.geometry.height, WindowGeometry{}.height);
  EXPECT_EQ(v.settings.normdivisor, 0);    // "nan" is no number: 0
  EXPECT_EQ(v.settings.timingdivisor, 0);  // too small for a single: 0
  EXPECT_EQ(v.settings.endtime, 100);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(SettingsTest, ASpacingOfNothingOrLessAndABadDeviceAreReportedInThatOrder) {
  readlines({"-.5", "2"});
  // The device is reported before the spacing although the spacing comes first in the file.
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[0].text, "TARNELL.INI Has invalid output device type");
  EXPECT_EQ(platform.boxes[1].text, "Tarnell.INI Has invalid trace spacing constant!");
  for (const auto& box : platform.boxes) {
    EXPECT_EQ(box.buttons, Buttons::OK);
    EXPECT_EQ(box.icon, Icon::Critical);
    EXPECT_EQ(box.title, "Tarnell.ini Error");
  }
  EXPECT_EQ(v.settings.tracespacing, 10);
  EXPECT_EQ(v.settings.outdevice, 0);
  EXPECT_EQ(v.settings.dpix, 96);  // the screen
  EXPECT_EQ(v.settings.devheight, 1080);

  platform.boxes.clear();
  readlines({"trace spacing"});  // no number reads as 0
  EXPECT_EQ(platform.boxtexts(), std::vector<std::string>{"Tarnell.INI Has invalid trace spacing constant!"});
  EXPECT_EQ(v.settings.tracespacing, 10);
}

// A spacing below one pixel (more traces than pixels at a high Traces/Inch)
// plots, so the spacing Exit stored is read back at the next start.
TEST_F(SettingsTest, OnlyASpacingOfNothingOrLessIsRefused) {
  // Sets the limit at zero: .001 is taken as it is, while 0 and anything below bring one message
  // and leave the default 10.
  const struct {
    const char* line;
    float spacing;
    bool refused;
  } rows[] = {{" .48", .48f, false} /* as Exit writes it */,
              {"1E-3", .001f, false},
              {"1", 1, false},
              {"0", 10, true},
              {"-.5", 10, true},
              {"-20", 10, true}};
  for (const auto& r : rows) {
    platform.boxes.clear();
    readlines({r.line});
    EXPECT_EQ(v.settings.tracespacing, r.spacing) << r.line;
    EXPECT_EQ(platform.boxes.size(), r.refused ? 1u : 0u) << r.line;
  }
}

TEST_F(SettingsTest, TheLookupIgnoresLetterCaseAndExitWritesBackUnderTheStoredName) {
  // The stored name is remembered in ininame and used again for writing. Otherwise a second file
  // differing just in letter case would appear beside this one.
  writeall(ini("TARNELL.INI"), "7\r\n");
  readsettings(v);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(v.inifile.ininame, "TARNELL.INI");
  EXPECT_EQ(v.settings.tracespacing, 7);
  ASSERT_TRUE(writesettings(v));
  EXPECT_EQ(files(), std::vector<std::string>{"TARNELL.INI"});
  EXPECT_EQ(readall(ini("TARNELL.INI")).substr(0, 27), " 7  trace spacing divisor\r\n");
}

TEST_F(SettingsTest, AnExactNameIsPreferredAndAFolderOfThatNameIsNoSettingsFile) {
  // These names differ only in case, so the test needs a file system that tells them apart.
  std::filesystem::create_directory(ini("tarnell.INI"));
  writeall(ini("TARNELL.ini"), "3\r\n");
  writeall(ini("Tarnell.ini"), "4\r\n");
  readsettings(v);
  EXPECT_EQ(v.inifile.ininame, "Tarnell.ini");
  EXPECT_EQ(v.settings.tracespacing, 4);
  // Capital letters sort before small ones in byte order, so TARNELL.ini comes before Tarnell.ini.
  EXPECT_EQ(findname(dir, "TARNELL.INI"), "TARNELL.ini");  // no exact match: the first in byte order
  std::filesystem::remove(ini("TARNELL.ini"));
  std::filesystem::remove(ini("Tarnell.ini"));
  // The folder is all that is left now, and it must not count as a match.
  EXPECT_EQ(findname(dir, "Tarnell.ini"), "");
}

TEST_F(SettingsTest, APrinterWithoutMetricsFallsBackToTheScreen) {
  platform.memprinter.devmetrics = {0, 0, 0, 0};
  v.settings.outdevice = 1;
  measuredevice(v);
  EXPECT_EQ(v.settings.dpix, 96);
  EXPECT_EQ(v.settings.devwidth, 1920);
  EXPECT_EQ(v.settings.outdevice, 1);
  // Different values across and down show that dpix and dpi are not mixed up.
  platform.memprinter.devmetrics = {300, 600, 2400, 3000};
  measuredevice(v);
  EXPECT_EQ(v.settings.dpix, 300);
  EXPECT_EQ(v.settings.dpi, 600);
  EXPECT_EQ(v.settings.devwidth, 2400);
  EXPECT_EQ(v.settings.devheight, 3000);
}

TEST_F(SettingsTest, AFileThatCannotBeOpenedShowsTheFileMessageAndKeepsTheDefaults) {
  writeall(ini(), "20\r\n");
  test::FaultyFileCalls calls;
  calls.fail("open", EIO, -1, "Tarnell");
  v.files.calls = &calls;
  // No gives up on the file; Yes would try to open it again.
  platform.answers = {Answer::No};
  readsettings(v);
  EXPECT_EQ(platform.boxtexts(),
            std::vector<std::string>{std::string("Internal disk error.\r\n") + std::strerror(EIO)});
  EXPECT_EQ(v.settings.tracespacing, 10);
}

// A read error is not a missing file: it is told with the file routines'
// message, Yes reads the file again, and a file that stayed unread is kept
// at Exit (the program holds defaults, not its values).
TEST_F(SettingsTest, AReadErrorIsToldAndAFileLeftUnreadIsNotReplacedAtExit) {
  // One way a read can go wrong, together with the user's answer to the message.
  struct Row {
    const char* call;
    Answer answer;
    float spacing;  // after the read
    bool kept;      // Exit leaves the file as it was
  };
  const std::string eio = std::string("Internal disk error.\r\n") + std::strerror(EIO);
  for (const Row& row :
       {Row{"read", Answer::No, 10, true}, Row{"open", Answer::No, 10, true}, Row{"read", Answer::Yes, 20, false}}) {
    SCOPED_TRACE(std::string(row.call) + (row.kept ? " given up" : " read again"));
    const std::string old = " 20  trace spacing divisor\r\n";
    writeall(ini(), old);
    test::ScriptedPlatform p;
    Viewer w{p};
    test::FaultyFileCalls calls;
    // The call fails once, so the attempt after Yes gets through and reads the 20 from the file.
    calls.fail(row.call, EIO, 1);
    w.files.calls = &calls;
    p.answers = {row.answer};
    readsettings(w);
    EXPECT_EQ(p.boxtexts(), std::vector<std::string>{eio});
    EXPECT_EQ(w.settings.tracespacing, row.spacing);
    // Success is returned even when the unread file was deliberately left alone, so Exit is not
    // held up by it.
    EXPECT_TRUE(writesettings(w));
    EXPECT_EQ(readall(ini()) == old, row.kept);
    EXPECT_EQ(p.boxes.size(), 1u);
  }
}

TEST_F(SettingsTest, AFailedWriteIsReportedAndLeavesTheOldFileIntact) {
  writeall(ini(), kDefaultsFile);
  readsettings(v);
  v.settings.tracespacing = 55;
  test::FaultyFileCalls calls;
  // The faults are put in place after the settings were read, so that the read itself succeeds.
  // Had it failed, the write would be skipped and nothing would be tested.
  v.files.calls = &calls;
  calls.fail("write", ENOSPC, 1);
  platform.answers = {Answer::No};
  int err = 0;
  bool shown = false;
  EXPECT_FALSE(writesettings(v, &err, &shown));
  EXPECT_EQ(err, ENOSPC);
  EXPECT_TRUE(shown);
  EXPECT_EQ(platform.boxtexts(), std::vector<std::string>{"Disk is full. Continue?"});
  // The new text goes to a separate file that is renamed over the old one once complete. A failed
  // write therefore leaves the old settings whole, and the file list shows that the partial file
  // was removed.
  EXPECT_EQ(readall(ini()), kDefaultsFile);
  EXPECT_EQ(files(), std::vector<std::string>{"Tarnell.ini"});

  // Yes tries again; the second write goes through.
  calls.fail("rename", EIO, 1);
  platform.answers = {Answer::Yes};
  EXPECT_TRUE(writesettings(v, &err, &shown));
  EXPECT_EQ(err, 0);
  EXPECT_EQ(readall(ini()).substr(0, 4), " 55 ");
  EXPECT_EQ(files(), std::vector<std::string>{"Tarnell.ini"});
}

TEST_F(SettingsTest, ADeniedWriteShowsNoMessageAndTellsTheCaller) {
  readsettings(v);
  // Removes the message about the missing settings file, which would otherwise spoil the check for
  // no boxes.
  platform.boxes.clear();
  test::FaultyFileCalls calls;
  calls.fail("open", EACCES);
  v.files.calls = &calls;
  int err = 0;
  bool shown = true;
  EXPECT_FALSE(writesettings(v, &err, &shown));
  EXPECT_EQ(err, EACCES);
  // False tells the caller that the user has not been told yet, so reporting the error is left to
  // the caller.
  EXPECT_FALSE(shown);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(files().empty());
}

TEST_F(SettingsTest, ExitWritesIntoTheStartDirectoryWhereverTheDialogWent) {
  readsettings(v);
  const std::string other = test::tempfolder();
  // Moves the process elsewhere after the read. The start directory was stored at that point, and
  // the write must use it instead of the current directory.
  ASSERT_EQ(::chdir(other.c_str()), 0);
  v.inifile.ininame.clear();  // an empty name becomes Tarnell.ini
  ASSERT_TRUE(writesettings(v));
  EXPECT_EQ(files(), std::vector<std::string>{"Tarnell.ini"});
  EXPECT_TRUE(std::filesystem::is_empty(other));
}

}  // namespace
}  // namespace tarnell
