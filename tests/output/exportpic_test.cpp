// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/exportpic.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "library/lowfile.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

namespace fs = std::filesystem;

// Exporting the picture is checked in two parts: the name the dialog offers, and the command that
// writes a PNG or a PDF depending on the name chosen. The scripted platform encodes a picture as a
// short text such as "PNG 5x3", so a test can compare the whole file. A test queues its dialog
// result with choose, and any box answers, before it calls viewexport.
std::string slurp(const fs::path& p) { return test::readbytes(p.string()); }

TEST(ExportName, theDialogOffersAPngUnlessItKeptAPictureName) {
  const std::string data = test::writetempfile("x", "LINE104.DAT");
  const std::string folder = data.substr(0, data.rfind('/'));
  // A kept name that is no picture gives way to the open data file's name; with no data open it
  // keeps its own stem. A bitmap's name keeps its stem and takes ".png", while PNG and PDF names
  // stay, whatever the case of their letters.
  struct Case {
    std::string kept;
    bool dataopen;
    std::string offered;  // "" = the kept name stays
  } cases[] = {
      {data, true, folder + "/LINE104.png"},
      {folder + "/cdp.dat", true, folder + "/LINE104.png"},
      {"/elsewhere/shot.sgy", false, "/elsewhere/shot.png"},
      {"/elsewhere/GATHER.BMP", true, "/elsewhere/GATHER.png"},
      {"/elsewhere/gather.png", true, ""},
      {"/elsewhere/page.PDF", true, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    EXPECT_EQ(exportofferedname(c.kept, data, c.dataopen), c.offered);
  }
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    v.picture1.setWidth(5);
    v.picture1.setHeight(3);
    v.picture1.clear();
    // The two resolutions differ, so "600x300" in the PDF text also shows that they are passed in
    // the right order.
    v.settings.dpix = 600;
    v.settings.dpi = 300;
  }
  // Queues one dialog result; each viewexport call in these tests needs its own.
  void choose(const fs::path& path) {
    FileDialogResult r;
    r.path = path.string();
    platform.savedialogs.push_back(r);
  }
  test::ScriptedPlatform platform;
  Viewer v{platform};
  fs::path dir = test::tempfolder();
};

TEST_F(ExportTest, theNameChoosesPngOrAPdfPageAtTheReferenceDevicesScale) {
  struct Case {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"gather.png", "PNG 5x3"},
      {"gather.PDF", "PDF 5x3 at 600x300"},
      {"gather", "PNG 5x3"},  // the dialog adds ".png" itself; a bare name is a PNG too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(dir / c.name);
    viewexport(v);
    EXPECT_EQ(slurp(dir / c.name), c.bytes);
  }
  ASSERT_EQ(platform.savedialogspecs.size(), 3u);
  EXPECT_EQ(platform.savedialogspecs[0].title, "Tarnell Export Picture");
  EXPECT_EQ(platform.savedialogspecs[0].defaultext, "png");
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(ExportTest, aFailureSaysWhyAndKeepsTheOldFile) {
  const fs::path data = dir / "LINE104.DAT";
  std::ofstream(data, std::ios::binary) << "trace data";
  v.file.datafilename = data.string();
  // The refusal depends on the file being open in the viewer, not on its name or contents.
  v.file.datafile = lopen(data.string(), kOpenReadShared);
  ASSERT_GT(v.file.datafile, 0);
  std::ofstream(dir / "old.png", std::ios::binary) << "old picture";
  struct Case {
    fs::path name;
    bool encodefails;
    std::string reason;
  } cases[] = {
      {data, false, "That is a data file the program has opened."},
      {dir / "old.png", true, "The picture could not be encoded."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.string());
    // Emptied for each row, so that box 0 is this row's overwrite question and box 1 its failure.
    platform.boxes.clear();
    platform.answers = {Answer::OK};  // overwrite? OK
    platform.encodefails = c.encodefails;
    choose(c.name);
    viewexport(v);
    ASSERT_EQ(platform.boxes.size(), 2u);
    EXPECT_EQ(platform.boxes[1].text, "The picture could not be exported as\r\n" + c.name.string() + "\r\n" + c.reason);
  }
  // The overwrite was confirmed in both rows, yet both files must keep their contents.
  EXPECT_EQ(slurp(data), "trace data");
  EXPECT_EQ(slurp(dir / "old.png"), "old picture");
  lclose(v.file.datafile);
}

}  // namespace
}  // namespace tarnell
