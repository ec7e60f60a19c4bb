// SPDX-License-Identifier: GPL-3.0-or-later
// The view settings file "TarnellView.ini": its lines, a damaged or missing
// file, and Exit's write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "commands/startup.h"
#include "settings/viewsettings.h"
#include "support/faulty_filecalls.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

namespace fs = std::filesystem;

// Sets the five settings whose lines are written each time and leaves the display processing ones
// at their defaults, so the text has exactly five lines. The -20 is deliberate: a window position
// may be negative, whereas a negative size is refused.
ViewSettings changed() {
  ViewSettings s;
  s.zoom = 150;
  s.density = true;
  s.colormap = 1;
  s.headers = {-20, 40, 640, 480};
  s.openfilter = 3;
  return s;
}

TEST(ViewSettingsText, EverySettingComesBackFromItsLines) {
  const ViewSettings s = changed();
  // Pins the file format itself: the order of the lines, flags as 0 or 1, and the colour map by
  // name. The round trips below would still pass if writer and reader changed together; this line
  // would not.
  EXPECT_EQ(viewsettingstext(s), "zoom=150\ndensity=1\ncolormap=bwr\nheaders=-20,40,640,480\nopenfilter=3\n");
  EXPECT_EQ(parseviewsettings(viewsettingstext(s)), s);
  EXPECT_EQ(parseviewsettings(viewsettingstext(ViewSettings{})), ViewSettings{});
  // Map 1 is covered by changed(); these are the other maps, which must survive the trip through
  // their names.
  for (int16_t map : {2, 3}) {
    ViewSettings m;
    m.colormap = map;
    EXPECT_EQ(parseviewsettings(viewsettingstext(m)), m) << viewsettingstext(m);
  }
  EXPECT_EQ(parseviewsettings("colormap=seismic\n").colormap, 3);
  // Zero, a negative number, trailing text and an empty value each fall back to 1.
  for (const char* damaged : {"openfilter=0\n", "openfilter=-2\n", "openfilter=3x\n", "openfilter=\n"})
    EXPECT_EQ(parseviewsettings(damaged).openfilter, 1) << damaged;
}

TEST(ViewSettingsText, DisplayProcessingLinesAreWrittenOnlyWhenOnAndReadBackInRange) {
  ViewSettings s;
  s.proc.agcms = 250;
  s.proc.tpower = 1.5;
  s.proc.balance = true;
  s.proc.reverse = true;
  s.proc.pclip = 99.5;
  s.colorbar = true;
  s.overlay = true;
  const std::string text = viewsettingstext(s);
  // The optional lines come after the regular ones. Cutting off as many characters as the default
  // text has leaves just the optional part, which works because s keeps the defaults for all the
  // regular lines.
  EXPECT_EQ(text.substr(viewsettingstext(ViewSettings{}).size()),
            "agc=250\ntpow=1.5\nbalance=1\nreverse=1\npclip=99.5\ncolorbar=1\noverlay=1\n");
  EXPECT_EQ(parseviewsettings(text), s);
  // Out of range, not a number, or a flag other than 0 or 1: the default.
  const ViewSettings bad = parseviewsettings("agc=-5\ntpow=4.5\npclip=0\nbalance=2\noverlay=yes\nagc=1e999\n");
  // Comparing the whole struct also shows that a bad line leaves nothing behind. The second agc
  // value, 1e999, is too large for a double and must not get through as infinity.
  EXPECT_EQ(bad, ViewSettings{});
}

// A line counts as a whole or not at all: "150x" is not read as 150, blanks around the equals sign
// are refused, names are case-sensitive, and headers needs exactly four numbers. In the last row
// an unknown key and stray bytes are skipped, and the final zoom=75 counts although no line end
// follows it.
TEST(ViewSettingsText, ADamagedLineGivesThatSettingsDefaultAndTheOthersStay) {
  const ViewSettings d;
  struct Case {
    const char* text;
    int zoom;
    bool density;
    int16_t colormap;
    WindowPlace headers;
  } cases[] = {
      {"", d.zoom, d.density, d.colormap, d.headers},
      {"zoom=200\r\ndensity=1\r\n", 200, true, d.colormap, d.headers},  // lines ending CR LF
      {"zoom=2000\ncolormap=bwr\n", d.zoom, d.density, 1, d.headers},   // beyond the largest scale
      {"zoom=10\n", d.zoom, d.density, d.colormap, d.headers},          // below the smallest
      {"zoom=150x\ndensity=2\n", d.zoom, d.density, d.colormap, d.headers},
      {"zoom = 150\ncolormap=BWR\n", d.zoom, d.density, d.colormap, d.headers},
      {"headers=1,2,3\n", d.zoom, d.density, d.colormap, d.headers},
      {"headers=1,2,3,4,5\n", d.zoom, d.density, d.colormap, d.headers},
      {"headers=1,2,-3,4\n", d.zoom, d.density, d.colormap, d.headers},  // a negative size
      {"headers=5,6,300,200\nunknown=1\n\x01\x02garbage\nzoom=75", 75, d.density, d.colormap, {5, 6, 300, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ViewSettings s = parseviewsettings(c.text);
    EXPECT_EQ(s.zoom, c.zoom);
    EXPECT_EQ(s.density, c.density);
    EXPECT_EQ(s.colormap, c.colormap);
    EXPECT_EQ(s.headers, c.headers);
  }
}

class ViewSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::current_path();
    // Resolves symbolic links, so that dir has the form in which the system reports the current
    // folder and can be compared with paths in messages.
    dir = fs::canonical(test::tempfolder());
    v.inifile.startdir = dir.string();
    v.inifile.ininame = "Tarnell.ini";
  }
  // Restores just the current folder; the temporary one is deleted by tempfolder's own list when
  // the program ends.
  void TearDown() override { fs::current_path(home); }
  // The unnamed stream is closed at the end of the statement, so the bytes are in the file before
  // the test goes on.
  void write(const std::string& bytes) { std::ofstream(dir / "TarnellView.ini", std::ios::binary) << bytes; }
  test::ScriptedPlatform platform;
  Viewer v{platform};
  fs::path home, dir;
};

TEST_F(ViewSettingsFile, AMissingUnreadableOrOversizedFileGivesTheDefaultsSilently) {
  // Fills the view with other values first, so the check proves that reading resets it rather than
  // leaving it alone.
  v.view = changed();
  readviewsettings(v);  // none there
  EXPECT_EQ(v.view, ViewSettings{});
  fs::create_directory(dir / "TarnellView.ini");
  v.view = changed();
  readviewsettings(v);
  EXPECT_EQ(v.view, ViewSettings{});
  fs::remove(dir / "TarnellView.ini");
  // The file begins with valid lines, so a reader that took just the first part would pick up
  // changed(). Defaults here mean the oversized file is refused as a whole.
  write(viewsettingstext(changed()) + std::string(70000, 'x'));
  readviewsettings(v);
  EXPECT_EQ(v.view, ViewSettings{});
  EXPECT_TRUE(platform.boxes.empty());
}

// A pipe of that name is not waited on (an alarm ends the test if it is).
TEST_F(ViewSettingsFile, APipeOfThatNameGivesTheDefaultsWithoutWaiting) {
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
  ASSERT_EQ(::mkfifo((dir / "TarnellView.ini").c_str(), 0600), 0) << std::strerror(errno);
  v.view = changed();
  ::alarm(10);
  readviewsettings(v);
  ::alarm(0);
  EXPECT_EQ(v.view, ViewSettings{});
  EXPECT_TRUE(platform.boxes.empty());
}

// A read error is told with the file routines' message; a file left unread
// keeps its values at Exit, one read again is read and written as usual.
TEST_F(ViewSettingsFile, AReadErrorIsToldAndAFileLeftUnreadIsKeptAtExit) {
  fs::current_path(dir);
  const std::string old = viewsettingstext(changed());
  // Both rounds begin with the same file and one failed read; No gives up, Yes tries again.
  for (Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::No ? "given up" : "read again");
    write(old);
    test::ScriptedPlatform p;
    Viewer w{p};
    w.inifile = v.inifile;
    test::FaultyFileCalls calls;
    // Fails once, so the second attempt after Yes reaches the real file.
    calls.fail("read", EIO, 1);
    w.files.calls = &calls;
    p.answers = {answer};
    readviewsettings(w);
    EXPECT_EQ(p.boxtexts(), std::vector<std::string>{std::string("Internal disk error.\r\n") + std::strerror(EIO)});
    EXPECT_EQ(w.view, answer == Answer::No ? ViewSettings{} : changed());
    // Makes the view differ from the file in both rounds, so a write at exit shows up as changed
    // bytes. After No the old bytes must survive, or the defaults would overwrite settings that
    // were never read.
    w.view.zoom = 300;
    writeviewsettingsatexit(w);
    std::ifstream in(dir / "TarnellView.ini", std::ios::binary);
    const std::string now(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(now == old, answer == Answer::No);
    // Still the one box from reading: leaving the file alone at exit is not announced.
    EXPECT_EQ(p.boxes.size(), 1u);
  }
}

TEST_F(ViewSettingsFile, ExitWritesItBesideTheSettingsFileAndTheNextStartReadsIt) {
  fs::current_path(dir);
  v.view = changed();
  EXPECT_THROW(fileexit(v), ProgramEnded);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(fs::exists(dir / "Tarnell.ini"));
  std::ifstream in(dir / "TarnellView.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), viewsettingstext(changed()));
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

  // A fresh viewer shares no state with the first. The test gives it no start folder, just the
  // current folder set above, so the values must come from the file.
  test::ScriptedPlatform again;
  Viewer next(again);
  mainload(next, "/opt/tarnell");
  EXPECT_EQ(next.view, changed());
}

TEST_F(ViewSettingsFile, AFileThatCannotBeWrittenIsToldOnceAndExitEnds) {
  fs::current_path(dir);
  write("zoom=50\n");
  fs::remove(dir / "TarnellView.ini");
  fs::create_directory(dir / "TarnellView.ini");  // a folder in its place takes no file
  // Unlike a failure on Tarnell.ini, which asks whether to exit, this one is just reported with an
  // OK box and the program ends.
  EXPECT_THROW(fileexit(v), ProgramEnded);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "The view settings file " + (dir / "TarnellView.ini").string() +
                                        " could not be written:\r\nIs a directory");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OK);
  EXPECT_EQ(platform.boxes[0].title, "Tarnell");
  // Tarnell.ini is written all the same, and no temporary file stays behind.
  EXPECT_TRUE(fs::exists(dir / "Tarnell.ini"));
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

}  // namespace
}  // namespace tarnell
