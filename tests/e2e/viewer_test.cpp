// SPDX-License-Identifier: GPL-3.0-or-later
// The real viewer started as a user starts it, `tarnell FILE`, on Qt's
// offscreen platform, leaving through File > Exit once its start is done.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "settings/settings.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"
#include "viewer.h"

namespace {

namespace fs = std::filesystem;

std::string tarnellprogram() {
  if (const char* dir = std::getenv("TARNELL_BIN")) return std::string(dir) + "/tarnell";
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "tarnell").string();
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The name is passed on as the bytes it is, whether or not it is valid UTF-8
// (a file manager passes any name it lists), absolute or relative to where
// the viewer starts.
TEST(Viewer, OpensTheFileNamedOnTheCommandLineAndExitsWithTheSettingsKept) {
  const struct {
    const char* name;
    std::string folder, file;
    bool relative;
  } rows[] = {
      {"a plain name", "data", "line 7.dat", false},
      {"a name that is not UTF-8", "d\xe9p\xf4t", "l\xe9gende \xff.dat", false},
      {"a relative name that is not UTF-8", "sub\xe9", "f\xfc\x80.dat", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const fs::path start = tarnell::test::tempfolder();
    const fs::path data = (r.relative ? start : fs::path(tarnell::test::tempfolder())) / r.folder;
    fs::create_directories(data);
    tarnell::synth::Options o;
    o.gathers = 2;
    o.samples = 500;  // 1000 ms at 2 ms: the open takes its ending time from the file
    ASSERT_TRUE(tarnell::synth::write(o, (data / r.file).string()));
    {
      // A settings file as an earlier Exit left it, so that no box waits for an answer.
      tarnell::test::ScriptedPlatform platform;
      tarnell::Viewer v(platform);
      std::ofstream(start / "Tarnell.ini", std::ios::binary) << tarnell::settingstext(v);
    }

    const std::string arg = r.relative ? r.folder + "/" + r.file : (data / r.file).string();
    std::string cmd = "cd '" + start.string() +
                      "' && QT_QPA_PLATFORM=offscreen TARNELL_NO_SINGLE_INSTANCE=1 TARNELL_TEST_EXIT_AFTER_START=1"
                      " ASAN_OPTIONS=detect_leaks=0 timeout 60 '" +
                      tarnellprogram() + "' '" + arg + "' >.out 2>.err </dev/null";
    int s = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(s));
    EXPECT_EQ(WEXITSTATUS(s), 0) << slurp(start / ".err");

    // Exit wrote the settings in the start folder, with what the open took from the file.
    std::string ini = slurp(start / "Tarnell.ini");
    EXPECT_NE(ini.find("\r\n 1000  ending time of plot\r\n" + data.string() + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find(" 0  place holder no value \r\n 0  place holder no value \r\n"), std::string::npos)
        << "the data file was open at Exit";
    EXPECT_FALSE(fs::exists(data / "Tarnell.ini"));
  }
}

}  // namespace
