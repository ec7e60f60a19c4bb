// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/startup.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "library/lowfile.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF line ends that the tests search for. A path that cannot be opened
// yields no text instead of an exception, so the search in the test fails.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Nothing is created on disk here: the rows only pin how the path is put together. Spaces around
// the folder are dropped, and a folder that ends in a slash gets a different file name from one
// that does not.
TEST(HelpFile, TheManualLiesBesideTheExecutable) {
  struct {
    const char* exedir;
    const char* help;
  } rows[] = {
      {"/opt/tarnell/bin", "/opt/tarnell/bin/TarnellC.html"},
      {"  /opt/tarnell/bin  ", "/opt/tarnell/bin/TarnellC.html"},
      {"/", "/TARNELL.html"},
      {"/srv/tarnell/", "/srv/tarnell/TARNELL.html"},
  };
  // The folder is added to the failure text because the loop runs every row through the same line.
  for (auto& r : rows) EXPECT_EQ(helpfilepath(r.exedir), r.help) << r.exedir;
}

// Walks all four combinations of the two places. The copy beside the executable wins over the
// share folder, and its path is also the answer when neither copy exists, so the caller gets a
// path in each case.
TEST(HelpFile, AnInstalledProgramFindsTheManualInItsShareFolderUnlessOneLiesBesideIt) {
  const fs::path prefix = test::tempfolder();
  const fs::path bin = prefix / "bin", share = prefix / "share" / "tarnell";
  fs::create_directories(bin);
  fs::create_directories(share);
  struct {
    const char* name;
    bool besideexe, inshare;
    fs::path expected;
  } rows[] = {
      {"only beside", true, false, bin / "TarnellC.html"},
      {"only in share", false, true, share / "TarnellC.html"},
      {"in both", true, true, bin / "TarnellC.html"},
      {"in neither", false, false, bin / "TarnellC.html"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The rows share the two folders, so the copies of the row before must go first. Removing a
    // file that is not there is no error.
    fs::remove(bin / "TarnellC.html");
    fs::remove(share / "TarnellC.html");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the lookup below.
    if (r.besideexe) std::ofstream(bin / "TarnellC.html") << "<html></html>";
    if (r.inshare) std::ofstream(share / "TarnellC.html") << "<html></html>";
    EXPECT_EQ(helpfilepath(bin.string()), r.expected.string());
    // installedfile looks at the share folder alone: in the row "only beside" the copy next to the
    // executable does not count.
    EXPECT_EQ(installedfile(bin.string(), "TarnellC.html"), r.inshare ? (share / "TarnellC.html").string() : "");
  }
}

// Records the order in which the load reaches the windows.
struct Hooks : WindowHooks {
  explicit Hooks(Viewer& v) : v(v) {}
  // Keeps the option's value at the moment of the call, since checking it after the load could not
  // tell which came first.
  void commandsChanged() override { opthistwhenchanged = v.ui.opthist; }
  Viewer& v;
  // Starts as true so that a load which never tells the windows fails the test too.
  bool opthistwhenchanged = true;
};

// Every field checked for a default through an assignment here first holds another value, so the
// check proves that mainload set it and not the constructor.
TEST(MainLoad, SetsTheDefaultsAndTheHelpManualBeforeTheSettings) {
  test::ScriptedPlatform platform;
  Viewer v(platform);
  Hooks hooks(v);
  // The Viewer holds a plain pointer, so the hooks must be set before mainload and still exist
  // while it runs.
  v.hooks = &hooks;
  v.ui.opthist = true;
  v.settings.tracespacing = 3;
  v.settings.hmultiplier = 4;
  v.settings.timingdivisor = 100000;
  v.settings.graphicssave = 0;
  v.batch.batchflag = true;
  v.batch.batchto = 5;
  v.plot.batchcontinue = -1;
  v.plot.tracerows.assign(9, 1);

  mainload(v, "/opt/tarnell");
  // The nine rows assigned above are cut back to two: the load replaces the array's size and does
  // not merely add to it.
  EXPECT_EQ(v.plot.tracerows.size(), 2u);
  EXPECT_FALSE(v.ui.opthist);
  EXPECT_FALSE(hooks.opthistwhenchanged);
  EXPECT_EQ(v.settings.hmultiplier, 1);
  EXPECT_EQ(v.settings.timingdivisor, 10000);
  EXPECT_EQ(v.helpfile, "/opt/tarnell/TarnellC.html");
  EXPECT_EQ(v.plot.headerheight, 50);
  EXPECT_EQ(v.plot.labelwidth, 50);
  EXPECT_EQ(v.settings.tracespacing, 10);
  EXPECT_EQ(v.settings.graphicssave, 1);
  EXPECT_FALSE(v.batch.batchflag);
  EXPECT_EQ(v.batch.batchfrom, 0);
  EXPECT_EQ(v.batch.batchto, 32767);
  EXPECT_EQ(v.plot.batchcontinue, 0);
}

// fileexit changes the current folder of the whole process, so the fixture remembers it and puts
// it back, also after a failed assertion. Otherwise later tests would run in a leftover temporary
// folder.
class ExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::current_path();
    // The canonical path has its links resolved, as current_path() reports it, so the two can be
    // compared as equal.
    dir = fs::canonical(test::tempfolder());
    fs::create_directories(dir / "elsewhere");
    // These tests call fileexit without mainload, so the start folder and the file name it joins
    // are filled in by hand.
    v.inifile.startdir = dir.string();
    v.inifile.ininame = "Tarnell.ini";
  }
  void TearDown() override { fs::current_path(home); }
  // Declared before the Viewer, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  test::ScriptedPlatform platform;
  Viewer v{platform};
  fs::path home, dir;
};

// A folder where even root may not create files, or nothing when there is none.
std::string deniedfolder() {
  // Root passes ordinary permission bits, so a folder made read-only with chmod would not do. Each
  // candidate is tried with a real open, and only EACCES counts because the test expects the text
  // "Permission denied".
  for (const char* d : {"/sys", "/proc/sys"}) {
    std::string probe = std::string(d) + "/Tarnell.ini";
    FILE* f = std::fopen(probe.c_str(), "w");
    if (f) {
      // The folder took the file after all, so it is no use here: the probe is removed and the
      // next candidate tried.
      std::fclose(f);
      std::remove(probe.c_str());
    } else if (errno == EACCES) {
      return d;
    }
  }
  return {};
}

// Starts from another folder to show that fileexit goes to the start folder before it writes.
// ProgramEnded is how the end of the program reaches a test.
TEST_F(ExitTest, ExitWritesTheSettingsInTheStartFolderAndEnds) {
  fs::current_path(dir / "elsewhere");
  // 12.5 has an exact binary form, so the value read back from text can be compared with plain
  // equality.
  v.settings.tracespacing = 12.5f;
  // The comma and the space after it check that the reader takes the value whole and does not
  // split it.
  v.file.lastdir = "/data/, leading";
  EXPECT_THROW(fileexit(v), ProgramEnded);
  EXPECT_EQ(fs::current_path(), dir);
  EXPECT_TRUE(fs::exists(dir / "Tarnell.ini"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "Tarnell.ini"));
  EXPECT_TRUE(platform.boxes.empty());

  // The next start reads them back.
  test::ScriptedPlatform again;
  // A fresh Viewer shares no memory with the first, so the values can only come from the file.
  Viewer next(again);
  mainload(next, "/opt/tarnell");
  EXPECT_EQ(next.settings.tracespacing, 12.5f);
  EXPECT_EQ(next.file.lastdir, "/data/, leading");
  EXPECT_TRUE(again.boxes.empty());
}

TEST_F(ExitTest, AStartFolderThatIsGoneLeavesTheSettingsInTheCurrentFolderAndEnds) {
  fs::current_path(dir / "elsewhere");
  // This folder is never created, so the change into it fails and the write falls back to the
  // current folder without a message.
  v.inifile.startdir = (dir / "gone").string();
  EXPECT_THROW(fileexit(v), ProgramEnded);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(fs::exists(dir / "elsewhere" / "Tarnell.ini"));
}

TEST_F(ExitTest, ADeniedSettingsFileOffersToExitWithoutSaving) {
  std::string denied = deniedfolder();
  if (denied.empty()) GTEST_SKIP() << "no folder denies writing here";
  v.inifile.startdir = denied;
  platform.answers.push_back(Answer::No);
  EXPECT_NO_THROW(fileexit(v));  // No: the program keeps running
  ASSERT_EQ(platform.boxes.size(), 1u);
  const MessageBoxSpec& box = platform.boxes[0];
  // The view settings file beside it cannot be written either: the one question names both.
  EXPECT_EQ(box.text.rfind("The settings file " + denied +
                               "/Tarnell.ini could not be written:\r\nPermission denied\r\n"
                               "The view settings file " +
                               denied + "/TarnellView.ini could not be written:",
                           0),
            0u)
      << box.text;
  // Only the beginning and the end of the text are compared, which leaves the system's reason for
  // the view settings file open.
  EXPECT_TRUE(box.text.ends_with("\r\n\r\nExit without saving the settings?")) << box.text;
  EXPECT_EQ(box.buttons, Buttons::YesNo);
  EXPECT_EQ(box.icon, Icon::Exclamation);
  EXPECT_EQ(box.title, "Tarnell");

  // A refused exit can be repeated: the second attempt asks again, and Yes ends the program though
  // nothing was written.
  platform.answers.push_back(Answer::Yes);
  EXPECT_THROW(fileexit(v), ProgramEnded);
}

TEST_F(ExitTest, AFailureTheFileRoutinesReportedIsFollowedByTheOfferToExitWithoutSaving) {
  // A folder of the settings file's name cannot be opened for writing, however
  // often the file routines' box is retried.
  fs::create_directories(dir / "Tarnell.ini");
  // The first No answers the "File Error" box, the second the question about leaving without
  // saving.
  platform.answers = {Answer::No, Answer::No};  // no retry; stay
  EXPECT_NO_THROW(fileexit(v));
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[0].title, "File Error");
  EXPECT_EQ(platform.boxes[1].text,
            "The settings file " + (dir / "Tarnell.ini").string() +
                " could not be written:\r\nIs a directory\r\n\r\nExit without saving the settings?");

  platform.answers = {Answer::No, Answer::Yes};  // no retry; leave
  EXPECT_THROW(fileexit(v), ProgramEnded);
}

TEST_F(ExitTest, WhenNeitherSettingsFileCanBeWrittenOneAnswerCoversBoth) {
  fs::create_directories(dir / "Tarnell.ini");
  fs::create_directories(dir / "TarnellView.ini");
  // Two answers are enough for two files: the view settings file brings no "File Error" box of its
  // own, its reason is only added to the question.
  platform.answers = {Answer::No, Answer::Yes};  // no retry; leave
  EXPECT_THROW(fileexit(v), ProgramEnded);
  ASSERT_EQ(platform.boxes.size(), 2u);  // the file routines' box and the one question
  EXPECT_EQ(platform.boxes[0].title, "File Error");
  EXPECT_EQ(platform.boxes[1].text, "The settings file " + (dir / "Tarnell.ini").string() +
                                        " could not be written:\r\nIs a directory\r\n"
                                        "The view settings file " +
                                        (dir / "TarnellView.ini").string() +
                                        " could not be written:\r\nIs a directory\r\n"
                                        "\r\nExit without saving the settings?");
}

TEST_F(ExitTest, AnExitThatStaysLeavesTheDataFileOpenAndTheNextExitClosesIt) {
  const std::string data = (dir / "line.dat").string();
  std::ofstream(data) << "traces";
  v.file.datafile = lopen(data, kOpenReadShared);
  ASSERT_GT(v.file.datafile, 0);
  fs::create_directories(dir / "Tarnell.ini");
  // No answer is scripted, so this relies on the platform's own reply keeping the program running.
  EXPECT_NO_THROW(fileexit(v));  // the file routines' message, and the program stays
  // A move by 0 from the current position changes nothing but fails on a closed handle, so it
  // tests whether the handle is still open.
  EXPECT_GE(llseek(v.file.datafile, 0, 1), 0) << "the next plot still reads the file";

  // Takes the obstacle away, so this time the settings can be written and the exit goes through to
  // closing the data file.
  fs::remove(dir / "Tarnell.ini");
  EXPECT_THROW(fileexit(v), ProgramEnded);
  EXPECT_EQ(v.inifile.closestatus, 0);
  // A second close of the same handle must fail, which shows that fileexit already closed it.
  EXPECT_EQ(lclose(v.file.datafile), -1) << "closed on the way out";
}

TEST_F(ExitTest, ClosingRecordsWhetherADataFileWasOpen) {
  // 0 stands for no data file, and closing then records -1, where a successful close records 0.
  v.file.datafile = 0;
  EXPECT_THROW(fileexit(v), ProgramEnded);
  EXPECT_EQ(v.inifile.closestatus, -1);
  std::string text = slurp(dir / "Tarnell.ini");
  EXPECT_NE(text.find("-1  place holder no value \r\n-1  place holder no value \r\n"), std::string::npos);
}

}  // namespace
}  // namespace tarnell
