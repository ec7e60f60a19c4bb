/*
 * Checks the help file path, the defaults that loading puts in place, and what exit does when the
 * settings file cannot be written. The load and exit tests run a Viewer on a ScriptedPlatform,
 * which hands out queued answers and keeps the message boxes shown. The exit tests share a
 * temporary folder as the viewer's start folder, and a directory under the settings file's name
 * makes the write fail. From there fileexit either throws ProgramEnded or returns, and the tests
 * tell the two outcomes apart by that.
 */
#include "settings/startup.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

namespace fs = std::filesystem;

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
  for (auto& r : rows) EXPECT_EQ(helpfilepath(r.exedir), r.help) << r.exedir;
}

// Records the order in which the load reaches the windows.
struct Hooks : WindowHooks {
  explicit Hooks(Viewer& v) : v(v) {}
  // Copies the flag at the moment of the call, so a load that clears opthist after telling the
  // windows is caught even though the final value is right.
  void commandsChanged() override { opthistwhenchanged = v.ui.opthist; }
  Viewer& v;
  // Starts true so that a load which never calls commandsChanged fails the test too.
  bool opthistwhenchanged = true;
};

TEST(MainLoad, SetsTheDefaultsAndTheHelpManualBeforeTheSettings) {
  test::ScriptedPlatform platform;
  Viewer v(platform);
  Hooks hooks(v);
  v.hooks = &hooks;
  // The values set from here on differ from those expected below, so a check on them passes just
  // when mainload has replaced them.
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

class ExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::current_path();
    // Process id and test name keep tests running at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("tarnell-exit-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "elsewhere");
    v.inifile.startdir = dir.string();
    v.inifile.ininame = "Tarnell.ini";
  }
  void TearDown() override {
    // Leaves the folder before deleting it, since fileexit may have made it the current one.
    fs::current_path(home);
    fs::remove_all(dir);
  }
  // Must stay declared before v, which is constructed from it.
  test::ScriptedPlatform platform;
  Viewer v{platform};
  fs::path home, dir;
};

TEST_F(ExitTest, AnUnwritableSettingsFileOffersToExitWithoutSaving) {
  // A folder of the settings file's name cannot be opened for writing.
  fs::create_directories(dir / "Tarnell.ini");
  // Starting in another folder lets the check after fileexit prove that it moved to startdir.
  fs::current_path(dir / "elsewhere");
  platform.answers.push_back(Answer::Yes);
  EXPECT_THROW(fileexit(v), ProgramEnded);
  EXPECT_EQ(fs::current_path(), dir);
  ASSERT_EQ(platform.boxes.size(), 1u);
  const MessageBoxSpec& box = platform.boxes[0];
  EXPECT_NE(box.text.find((dir / "Tarnell.ini").string()), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("Exit without saving the settings?"), std::string::npos);
  EXPECT_EQ(box.buttons, Buttons::YesNo);
  EXPECT_EQ(box.icon, Icon::Exclamation);
}

TEST_F(ExitTest, AnsweringNoKeepsTheProgramRunning) {
  fs::create_directories(dir / "Tarnell.ini");
  platform.answers.push_back(Answer::No);
  EXPECT_NO_THROW(fileexit(v));
  EXPECT_EQ(platform.boxes.size(), 1u);
}

TEST_F(ExitTest, ClosingWithoutADataFileRecordsAFailedClose) {
  fs::create_directories(dir / "Tarnell.ini");
  v.file.datafile = 0;
  v.inifile.closestatus = 0;
  // No answer is queued here; the call returns normally and the failed close shows in closestatus.
  EXPECT_NO_THROW(fileexit(v));
  EXPECT_EQ(v.inifile.closestatus, -1);
}

}  // namespace
}  // namespace tarnell
