// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/bmp.h"

#include <sys/resource.h>

#include <csignal>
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

// Saving the picture as a bitmap and copying it to the clipboard are checked here, from the bytes
// of the file up to the texts of the message boxes. The writer tests call writebmp and read the
// file back with slurp, which gives an empty string for a file that cannot be opened. The command
// tests first queue dialog results and box answers in the scripted platform, then call filesavebmp
// and look at the dialogs, boxes and files it produced. Each test gets its own folder and a small
// picture from SetUp.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts four bytes together, lowest first: 36 00 00 00 in hexadecimal gives 54. The cast to
// unsigned char matters where char is signed, since a byte of 0xFF would otherwise widen to -1 and
// set all the higher bits.
uint32_t le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

class BmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::tempfolder();
    // The folder's name has small letters and a blank, so a save that upper-cased the whole path
    // would miss it.
    fs::create_directories(dir / "Mixed Case");
    // A 5 x 3 picture: white, with a red pixel top-left and a blue one bottom-right.
    v.picture1.setWidth(5);
    v.picture1.setHeight(3);
    v.picture1.clear();
    // Each pixel is one 32-bit value with alpha on top, then red, green and blue, and the top row
    // comes first.
    v.picture1.bits()[0] = 0xFFFF0000u;
    // Row 2, column 4 is index 2 * 5 + 4 = 14, the last of the 15 pixels.
    v.picture1.bits()[2 * 5 + 4] = 0xFF0000FFu;
  }
  // Temporary files left in the folder.
  int strayfiles(const fs::path& folder) {
    int n = 0;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".tmp") ++n;
    return n;
  }

  test::ScriptedPlatform platform;
  Viewer v{platform};
  fs::path dir;
};

TEST_F(BmpTest, TheFileIsA24BitBottomUpBitmapOfThePicture) {
  fs::path p = dir / "out.bmp";
  ASSERT_TRUE(writebmp(v.picture1, p.string()));
  std::string b = slurp(p);
  const size_t rowbytes = 16;  // 5 pixels of 3 bytes, padded to 4
  // 14 bytes of file header and 40 of picture header make 54; three rows of 16 bytes bring the
  // file to 102.
  ASSERT_EQ(b.size(), 54 + 3 * rowbytes);
  EXPECT_EQ(b.substr(0, 2), "BM");
  // The header fields read here are the file size at 2, the start of the pixels at 10, the width
  // at 18 and the height at 22. A positive height is what marks the rows as stored from the bottom
  // up.
  EXPECT_EQ(le32(b, 2), b.size());
  EXPECT_EQ(le32(b, 10), 54u);
  EXPECT_EQ(le32(b, 18), 5u);
  EXPECT_EQ(le32(b, 22), 3u);
  EXPECT_EQ(b[28], 24);
  // The first stored row is the picture's bottom row: blue last pixel (B G R).
  EXPECT_EQ(b.substr(54 + 12, 3), std::string("\xFF\x00\x00", 3));
  // The last stored row is the top row: red first pixel.
  EXPECT_EQ(b.substr(54 + 2 * rowbytes, 3), std::string("\x00\x00\xFF", 3));
  // The neighbour of the red pixel is still white, so the colour did not spill over into the next
  // three bytes.
  EXPECT_EQ(b.substr(54 + 2 * rowbytes + 3, 3), std::string("\xFF\xFF\xFF", 3));
  EXPECT_EQ(strayfiles(dir), 0);
}

TEST_F(BmpTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  fs::path p = dir / "old.bmp";
  std::ofstream(p, std::ios::binary) << "old contents";
  // 200 rows of 600 bytes make 120000 bytes of pixels, far above the limit of 4096 set below.
  v.picture1.setWidth(200);
  v.picture1.setHeight(200);
  // A file size limit makes the write fail half-way, as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write return an error instead.
  auto oldsignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered; with the hard limit untouched, the process may raise it again
  // afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string reason;
  // The result is kept and checked only after the limit and the signal are back, so that a failed
  // check cannot leave the other tests with a 4096-byte limit.
  bool ok = writebmp(v.picture1, p.string(), &reason);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldsignal);

  EXPECT_FALSE(ok);
  EXPECT_FALSE(reason.empty());
  // The old file survives only if the writer leaves it alone until the new contents are complete.
  EXPECT_EQ(slurp(p), "old contents");
  EXPECT_EQ(strayfiles(dir), 0);
}

TEST_F(BmpTest, AWriteIntoAMissingFolderFailsWithAReason) {
  std::string reason;
  EXPECT_FALSE(writebmp(v.picture1, (dir / "nowhere" / "x.bmp").string(), &reason));
  // This is the system's own text for ENOENT, passed on unchanged.
  EXPECT_EQ(reason, "No such file or directory");
}

TEST(BmpSaveName, OnlyTheFilesOwnNameIsTrimmedAndUpperCased) {
  // Blanks go from both ends of the whole text and of the file's own name, while a blank inside
  // the name stays. The folder keeps its letters as they are, and a text of blanks alone gives an
  // empty name.
  struct {
    const char* chosen;
    const char* saved;
  } rows[] = {
      {"/home/ana/Mixed Case/shot one.bmp", "/home/ana/Mixed Case/SHOT ONE.BMP"},
      {"  /data/gathers/cdp.bmp  ", "/data/gathers/CDP.BMP"},
      {"/data/gathers/  cdp.bmp  ", "/data/gathers/CDP.BMP"},
      {"relative/name.Bmp", "relative/NAME.BMP"},
      {"plain.bmp", "PLAIN.BMP"},
      {"   ", ""},
  };
  for (auto& r : rows) EXPECT_EQ(bmpsavename(r.chosen), r.saved) << r.chosen;
}

TEST_F(BmpTest, SaveBmpWritesTheUpperCaseNameInTheChosenFolder) {
  FileDialogResult answer;
  // The blanks around the name are there to be trimmed: the file is expected as "GATHER 7.BMP" in
  // the unchanged folder.
  answer.path = (dir / "Mixed Case" / " gather 7.bmp ").string();
  platform.savedialogs.push_back(answer);
  filesavebmp(v);
  ASSERT_EQ(platform.savedialogspecs.size(), 1u);
  const FileDialogSpec& request = platform.savedialogspecs[0];
  EXPECT_EQ(request.filter, "BitMaps (*.bmp)|*.bmp|All Files (*.*)|*.*");
  EXPECT_EQ(request.filterindex, 1);
  EXPECT_EQ(request.title, "Tarnell BMP File SAVE");
  EXPECT_EQ(request.defaultext, "bmp");
  EXPECT_TRUE(fs::exists(dir / "Mixed Case" / "GATHER 7.BMP"));
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(BmpTest, SavingOverAnExistingFileAsksFirstAndCancelKeepsIt) {
  // The file on disk has the upper-case name while the dialog returns "old.bmp", so the check for
  // an existing file has to use the final name, not the one chosen.
  fs::path target = dir / "OLD.BMP";
  std::ofstream(target, std::ios::binary) << "old contents";
  FileDialogResult answer;
  answer.path = (dir / "old.bmp").string();
  // The same choice is queued twice, once for each save; the first overwrite question is cancelled
  // and the second accepted.
  platform.savedialogs = {answer, answer};
  platform.answers = {Answer::Cancel, Answer::OK};

  filesavebmp(v);
  // One box only: after Cancel nothing more is said.
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            "The file '" + target.string() +
                "' already exists on disk.\r\nSaving to this file will destroy its\r\n"
                "original contents.\r\n\r\nChoose OK to overwrite the file, Cancel to stop\r\n");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OKCancel);
  EXPECT_EQ(slurp(target), "old contents");

  filesavebmp(v);
  // The boxes add up over both saves, so 2 means one new question and no error after it.
  EXPECT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(slurp(target).substr(0, 2), "BM");
}

TEST_F(BmpTest, SaveBmpWithoutThePersistentImageRefuses) {
  v.picture1.setPersistent(false);
  filesavebmp(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "Graphics Save Option must be selected\r\nin order to save BMP files.");
  EXPECT_EQ(platform.boxes[0].icon, Icon::Exclamation);
  EXPECT_EQ(platform.boxes[0].title, "Tarnell BMP Save Error");
  // The refusal comes before the dialog, so the user does not pick a name in vain.
  EXPECT_TRUE(platform.savedialogspecs.empty());
}

TEST_F(BmpTest, ACancelledOrEmptyDialogSavesNothingAndSaysNothing) {
  platform.savedialogs.push_back(FileDialogResult{true});
  // A default result has no error and no path, which must count as nothing chosen.
  platform.savedialogs.push_back(FileDialogResult{});
  filesavebmp(v);
  filesavebmp(v);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(fs::is_empty(dir / "Mixed Case"));
}

TEST_F(BmpTest, ADialogErrorIsShownAsUnexpected) {
  FileDialogResult answer;
  // The box shows the error's text but not its number.
  answer.error = 5;
  answer.errortext = "Invalid procedure call";
  platform.savedialogs.push_back(answer);
  filesavebmp(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "Unexpected error\r\nInvalid procedure call");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OK);
  EXPECT_EQ(platform.boxes[0].icon, Icon::None);
  EXPECT_EQ(platform.boxes[0].title, "Tarnell ERROR");
}

TEST_F(BmpTest, AWriteFailureIsShownWithTheNameAndTheReason) {
  FileDialogResult answer;
  // The folder "gone" was never made, so the write fails. As no such file exists either, the
  // failure is the only box, and it names the file in its upper-case form.
  answer.path = (dir / "gone" / "x.bmp").string();
  platform.savedialogs.push_back(answer);
  filesavebmp(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "The picture could not be saved as\r\n" + (dir / "gone" / "X.BMP").string() +
                                        "\r\nNo such file or directory");
  EXPECT_EQ(platform.boxes[0].title, "Tarnell BMP Save Error");
}

TEST_F(BmpTest, TheOpenDataFileIsNeitherOfferedNorReplaced) {
  // The name is already in capitals, so upper-casing the choice leads back to exactly this file.
  const fs::path data = dir / "LINE104.DAT";
  std::ofstream(data, std::ios::binary) << "trace data";
  v.file.datafilename = data.string();
  v.file.datafile = lopen(data.string(), kOpenReadShared);
  ASSERT_GT(v.file.datafile, 0);
  // The dialog kept the open dialog's name: it offers a bitmap beside the data instead.
  platform.keptfile = data.string();
  FileDialogResult answer;
  answer.path = data.string();  // and the user still picks the data file
  platform.savedialogs.push_back(answer);
  platform.answers = {Answer::OK};  // overwrite? OK
  filesavebmp(v);
  ASSERT_EQ(platform.savedialogspecs.size(), 1u);
  // Only the extension is replaced: "LINE104.DAT" becomes "LINE104.bmp" in the same folder.
  EXPECT_EQ(platform.savedialogspecs[0].filename, (dir / "LINE104.bmp").string());
  EXPECT_EQ(platform.savedialogspecs[0].initialdir, dir.string());
  // The first box is the usual overwrite question. Its OK does not help: the second box refuses
  // the save because the file is open as data.
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[1].text, "The picture could not be saved as\r\n" + data.string() +
                                        "\r\nThat is a data file the program has opened.");
  EXPECT_EQ(slurp(data), "trace data");
  lclose(v.file.datafile);
}

TEST_F(BmpTest, CopyFollowsTheGraphicsSaveSetting) {
  v.settings.graphicssave = 0;
  opticlip(v);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, "Graphics Save option must be active to save image to clipboard");
  EXPECT_EQ(platform.boxes[0].icon, Icon::Critical);
  EXPECT_EQ(platform.boxes[0].title, "Can not save to clipboard");
  EXPECT_EQ(platform.clipboardimages, 0);

  // The picture's own mode does not matter to Copy, only the setting.
  v.settings.graphicssave = 1;
  v.picture1.setPersistent(false);
  opticlip(v);
  EXPECT_EQ(platform.clipboardimages, 1);
  // Still the one box from the refused copy, so the second copy went through without a message.
  // Save BMP, by contrast, refuses a picture that is not persistent.
  EXPECT_EQ(platform.boxes.size(), 1u);
}

}  // namespace
}  // namespace tarnell
