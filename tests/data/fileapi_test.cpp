// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/fileapi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/lowfile.h"
#include "support/faulty_filecalls.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

using test::FaultyFileCalls;
using test::tempfolder;
using test::writetempfile;

// Reads through a stream of its own, so it sees what is on disk at that moment and not what the
// file routines still hold back.
std::string readall(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Lists every entry, so a leftover temporary file shows up. A folder is walked in no fixed order,
// hence the sort before names are compared.
std::vector<std::string> filesin(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct FileApiTest : ::testing::Test {
  FaultyFileCalls calls;  // outlives the viewer, which closes files left open
  test::ScriptedPlatform platform;
  Viewer v{platform};
  // Set before a test opens anything, so that each open, write and close goes through the calls
  // that can be told to fail.
  void SetUp() override { v.files.calls = &calls; }
};

// ---------------------------------------------------------------------------
// fileerrors

TEST_F(FileApiTest, EveryErrorNumberOfTheTableShowsItsMessageUnderTheTitleFileError) {
  struct Row {
    int16_t num;
    std::string text;
    Buttons buttons;
    Icon icon;
  };
  // Several numbers share a first line and differ only in the description after it, as 52 and 64
  // do here.
  const std::string illegal = "That file name is illegal.\r\n";
  const std::string internal = "Internal disk error.\r\n";
  const Row rows[] = {
      {68, "That device appears unavaiable.\r\nDevice unavailable", Buttons::YesNo, Icon::Exclamation},
      {71, "Insert ad disk in drive and close door.", Buttons::OK, Icon::Exclamation},
      {57, internal + "Device input/output error", Buttons::YesNo, Icon::Exclamation},
      {67, internal + "Too many files", Buttons::YesNo, Icon::Exclamation},
      {74, internal + "Rename across drives", Buttons::YesNo, Icon::Exclamation},
      {75, internal + "Path or file access error", Buttons::YesNo, Icon::Exclamation},
      {61, "Disk is full. Continue?", Buttons::YesNoCancel, Icon::Question},
      {52, illegal + "Bad file name or number", Buttons::OKCancel, Icon::Exclamation},
      {64, illegal + "Bad file name", Buttons::OKCancel, Icon::Exclamation},
      {53, "That file name is not found.", Buttons::OKCancel, Icon::Exclamation},
      {76, "That path does not exist", Buttons::OKCancel, Icon::Exclamation},
      {54, "Can't open the file for that type of access", Buttons::OK, Icon::Exclamation},
      {55, "This file is already open.", Buttons::OKCancel, Icon::Exclamation},
      {62,
       "This file has nonstandard end-of-file marker, or an attempt was made to read beyond the end-of-file "
       "marker.",
       Buttons::OK, Icon::Exclamation},
  };
  for (const Row& r : rows) {
    // Cleared for each row, so the count of one below belongs to this number alone.
    platform.boxes.clear();
    // OK is scripted even for boxes without an OK button: this test looks at the box and ignores
    // the code that comes back.
    platform.answers = {Answer::OK};
    fileerrors(v, r.num);
    ASSERT_EQ(platform.boxes.size(), 1u) << r.num;
    const MessageBoxSpec& box = platform.boxes[0];
    EXPECT_EQ(box.text, r.text) << r.num;
    // The text is built in the shared msgtext, so it must still be there after the box has closed.
    EXPECT_EQ(v.msgtext, r.text) << r.num;
    EXPECT_EQ(box.buttons, r.buttons) << r.num;
    EXPECT_EQ(box.icon, r.icon) << r.num;
    EXPECT_EQ(box.title, "File Error") << r.num;
  }
}

TEST_F(FileApiTest, TheAnswerBecomesTheRecoveryCode) {
  // Three codes come out: 0 to try again, 1 to skip, 2 to give up. Number 53 serves for all of
  // them, though its box has only OK and Cancel: the code depends on the answer and not on the
  // buttons shown.
  const std::pair<Answer, int16_t> rows[] = {{Answer::OK, 0},     {Answer::Retry, 0},  {Answer::Yes, 0},
                                             {Answer::Ignore, 1}, {Answer::Cancel, 2}, {Answer::Abort, 2},
                                             {Answer::No, 2}};
  for (const auto& [answer, code] : rows) {
    platform.answers = {answer};
    EXPECT_EQ(fileerrors(v, 53), code) << static_cast<int>(answer);
  }
}

TEST_F(FileApiTest, NumbersOutsideTheTableShowNothingAndGiveThree) {
  // Code 3 means that no box was shown. 70 matters most here, since errnumber gives it for EACCES
  // and EPERM: that is why a denied open stays silent. -53 must not be taken for 53.
  for (int16_t n : {0, 1, 58, 63, 70, 77, 1000, -53}) {
    EXPECT_EQ(fileerrors(v, n), 3) << n;
  }
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(FileApiTest, TheDescriptionIsTheSystemsTextForTheErrorThatHappened) {
  platform.answers = {Answer::Cancel};
  // ENAMETOOLONG becomes number 52, which picks the first line. The second line is then the
  // system's own text in place of the table's "Bad file name or number".
  reportfileerror(v, ENAMETOOLONG);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, std::string("That file name is illegal.\r\n") + std::strerror(ENAMETOOLONG));
}

TEST(ErrNumber, SystemErrorsMapOntoTheTablesNumbers) {
  // Several system errors fall on one number, for example EISDIR, EROFS and EEXIST on 75, so the
  // number alone no longer tells the cause. The system's description in the box does.
  const std::pair<int, int16_t> rows[] = {
      {0, 0},       {ENOENT, 53},    {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70}, {ENOSPC, 61},     {EDQUOT, 61},
      {EMFILE, 67}, {ENFILE, 67},    {EIO, 57},     {EISDIR, 75}, {EROFS, 75}, {EEXIST, 75},     {ENAMETOOLONG, 52},
      {EINVAL, 52}, {ENOMEDIUM, 71}, {ENXIO, 68},   {EXDEV, 74},  {EPIPE, 75}, {ECONNRESET, 75},
  };
  for (const auto& [err, num] : rows) EXPECT_EQ(errnumber(err), num) << err;
  // Nothing lands on the OK-only boxes that would retry an open for ever.
  for (int err = 1; err < 200; ++err) {
    // Rows 54 and 62 offer nothing but OK, and OK is code 0, which repeats the open: the user
    // would have no answer that leaves the loop.
    EXPECT_NE(errnumber(err), 54) << err;
    EXPECT_NE(errnumber(err), 62) << err;
  }
}

// ---------------------------------------------------------------------------
// fileopener

TEST_F(FileApiTest, OpeningAMissingFileForReadingAsksUntilCancelled) {
  const std::string missing = tempfolder() + "/none.txt";
  // Each OK is code 0 and repeats the open, which fails again; Cancel is code 2 and ends it. Three
  // answers therefore make three boxes and a result of 0.
  platform.answers = {Answer::OK, Answer::OK, Answer::Cancel};
  EXPECT_EQ(fileopener(v, missing, 2), 0);
  ASSERT_EQ(platform.boxes.size(), 3u);
  for (const auto& box : platform.boxes) {
    EXPECT_EQ(box.text, "That file name is not found.");
    EXPECT_EQ(box.buttons, Buttons::OKCancel);
  }
  // A failed open must not leave a file number taken.
  EXPECT_TRUE(v.files.open.empty());
}

TEST_F(FileApiTest, OkRetriesTheSameOpenAndSucceedsOnceTheConditionClears) {
  const std::string path = writetempfile("x\r\n", "a.txt");
  // The first two opens fail and the third goes through, so two boxes appear, each answered Yes.
  // The file then gets number 1: the failed attempts used up none.
  calls.fail("open", ENOSPC, 2);
  platform.answers = {Answer::Yes, Answer::Yes};
  const int32_t n = fileopener(v, path, 2);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(platform.boxtexts(), (std::vector<std::string>{"Disk is full. Continue?", "Disk is full. Continue?"}));
  EXPECT_EQ(rtclose(v, static_cast<int16_t>(n)), 0);
}

TEST_F(FileApiTest, DiskFullAnsweredNoOrCancelGivesZero) {
  const std::string path = writetempfile("x", "a.txt");
  for (Answer a : {Answer::No, Answer::Cancel}) {
    calls.fail("open", ENOSPC);
    platform.answers = {a};
    EXPECT_EQ(fileopener(v, path, 2), 0);
  }
  EXPECT_EQ(platform.boxes.size(), 2u);
}

// EACCES maps to 70, which has no message, so the open gives 0 at once. The caller can learn the
// reason from lasterrno.
TEST_F(FileApiTest, PermissionDeniedReturnsZeroWithoutAMessage) {
  const std::string path = writetempfile("x", "a.txt");
  for (int32_t mode : {1, 2, 3, 4}) {
    calls.fail("open", EACCES);
    EXPECT_EQ(fileopener(v, path, mode), 0) << mode;
    EXPECT_EQ(v.files.lasterrno, EACCES);
  }
  EXPECT_TRUE(platform.boxes.empty());
  // Mode 1 was among the modes tried, so this also shows that a denied write does not empty the
  // file.
  EXPECT_EQ(readall(path), "x");
}

TEST_F(FileApiTest, AnIllegalNameShowsTheSystemsDescriptionOnASecondLine) {
  // 300 characters are more than the 255 that common Linux file systems allow for one name, so the
  // error comes from the system itself and is not injected.
  const std::string longname = tempfolder() + "/" + std::string(300, 'n');
  platform.answers = {Answer::Cancel};
  EXPECT_EQ(fileopener(v, longname, 1), 0);
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text, std::string("That file name is illegal.\r\n") + std::strerror(ENAMETOOLONG));
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OKCancel);
}

TEST_F(FileApiTest, WritingIntoAMissingFolderSaysThePathDoesNotExist) {
  platform.answers = {Answer::Cancel};
  // The system reports ENOENT here too, which errnumber turns into 53. A file that is missing is
  // normal when writing, so the opener must say that the path is missing instead.
  EXPECT_EQ(fileopener(v, tempfolder() + "/nofolder/out.txt", 1), 0);
  EXPECT_EQ(platform.boxtexts(), std::vector<std::string>{"That path does not exist"});
}

TEST_F(FileApiTest, BadModesOpenNothing) {
  const std::string path = writetempfile("x", "a.txt");
  // 0 and 6 lie just outside the valid modes 1 to 5. A bad mode gives the same 0 as a failed open,
  // but without a box.
  for (int32_t mode : {0, 6, -1, 100}) EXPECT_EQ(fileopener(v, path, mode), 0);
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_TRUE(v.files.open.empty());
}

TEST_F(FileApiTest, FileNumbersAreTheLowestFreeOnes) {
  const std::string path = writetempfile("x", "a.txt");
  EXPECT_EQ(fileopener(v, path, 2), 1);
  EXPECT_EQ(fileopener(v, path, 2), 2);
  EXPECT_EQ(fileopener(v, path, 2), 3);
  EXPECT_EQ(rtclose(v, 2), 0);
  // Number 2 was freed while 3 is still open, so the next open fills the gap instead of going on
  // to 4.
  EXPECT_EQ(fileopener(v, path, 2), 2);
  // 9 was never handed out, and closing it is reported as an error number, not through a box.
  EXPECT_EQ(rtclose(v, 9), EBADF);
}

TEST_F(FileApiTest, RunningOutOfFileNumbersIsTooManyFiles) {
  const std::string path = writetempfile("x", "a.txt");
  // Opening one file again and again is enough, because each open takes a number of its own. The
  // loop stops at the first wrong number, since the check after it needs a full table.
  for (int i = 1; i <= RtFileTable::kMaxFiles; ++i) ASSERT_EQ(fileopener(v, path, 2), i);
  platform.answers = {Answer::No};
  EXPECT_EQ(fileopener(v, path, 2), 0);
  EXPECT_EQ(platform.boxtexts(),
            std::vector<std::string>{std::string("Internal disk error.\r\n") + std::strerror(EMFILE)});
}

TEST_F(FileApiTest, ModeFiveOpensThroughTheLowLevelHandleAndFailsSilently) {
  const std::string path = writetempfile("abc", "d.dat");
  // Mode 5 gives a handle of the operating system, for which 0 is a valid value. Success is
  // therefore 0 or more and failure negative, unlike the other modes, where 0 means failure.
  const int32_t h = fileopener(v, path, 5);
  // One byte longer than the read and filled with zeros, so the three bytes end as a string.
  ASSERT_GE(h, 0);
  char buf[4] = {};
  EXPECT_EQ(lread(h, buf, 3), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(lclose(h), 0);
  EXPECT_TRUE(v.files.open.empty());  // an operating-system handle, not a file number

  EXPECT_LT(fileopener(v, tempfolder() + "/missing.dat", 5), 0);
  EXPECT_LT(fileopener(v, tempfolder(), 5), 0);
  EXPECT_TRUE(platform.boxes.empty());
}

// ---------------------------------------------------------------------------
// Writing (mode 1 replaces the file only when complete)

TEST_F(FileApiTest, ModeOneWritesTheBytesExactlyAndReplacesTheFileOnClose) {
  const std::string path = writetempfile("old contents", "out.ini");
  const int32_t n = fileopener(v, path, 1);
  ASSERT_GT(n, 0);
  std::string bytes = "line\r\n\xe9\xff\0end";
  bytes += std::string(200000, 'z');  // more than one buffer
  // The write takes the bytes as they are and adds no line end; the text is larger than one
  // buffer, so part of it must go out before the close.
  EXPECT_EQ(rtwrite(v, static_cast<int16_t>(n), bytes), 0);
  EXPECT_EQ(readall(path), "old contents");  // unchanged until complete
  EXPECT_EQ(rtclose(v, static_cast<int16_t>(n)), 0);
  EXPECT_EQ(readall(path), bytes);
  // The new contents were gathered in a temporary file; once the close has moved it into place,
  // only the real name may remain.
  EXPECT_EQ(filesin(path.substr(0, path.rfind('/'))), std::vector<std::string>{"out.ini"});
}

TEST_F(FileApiTest, AFailedWriteLeavesTheOldFileAndNoTempBehind) {
  const std::string path = writetempfile("old contents", "out.ini");
  const std::string folder = path.substr(0, path.rfind('/'));
  // These are the steps that replacing a file goes through, in order. A failure at any of them
  // must leave the old file whole.
  for (const char* call : {"write", "fsync", "close", "rename"}) {
    // Drops the fault of the round before, so that exactly one step fails in each round.
    calls.clear();
    calls.fail(call, call == std::string("write") ? ENOSPC : EIO);
    const auto n = static_cast<int16_t>(fileopener(v, path, 1));
    ASSERT_GT(n, 0) << call;
    // The result is ignored on purpose: an error may show up only when the buffer is written out.
    // The close has the last word and must report the failure in all four rounds.
    rtwrite(v, n, "new");
    EXPECT_NE(rtclose(v, n), 0) << call;
    EXPECT_EQ(readall(path), "old contents") << call;
    EXPECT_EQ(filesin(folder), std::vector<std::string>{"out.ini"}) << call;
  }
  EXPECT_TRUE(platform.boxes.empty());  // the caller reports
}

TEST_F(FileApiTest, AWriteNeverClosedLeavesTheOldFile) {
  const std::string path = writetempfile("old", "out.ini");
  {
    // The inner block ends the second Viewer with the file still open, as an early end of the
    // program would. Its destructor must discard the temporary file and not move half a text into
    // place.
    test::ScriptedPlatform p2;
    Viewer v2{p2};
    const auto n = static_cast<int16_t>(fileopener(v2, path, 1));
    ASSERT_GT(n, 0);
    rtwrite(v2, n, "half a fi");
  }
  EXPECT_EQ(readall(path), "old");
  EXPECT_EQ(filesin(path.substr(0, path.rfind('/'))), std::vector<std::string>{"out.ini"});
}

TEST_F(FileApiTest, ReplacingKeepsPermissionsAndWritesThroughALink) {
  const std::string path = writetempfile("old", "real.ini");
  const std::string folder = path.substr(0, path.rfind('/'));
  // 0640 is unlike the mode a new file usually gets, so finding it again at the end proves that it
  // was carried over to the replacement.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string link = folder + "/link.ini";
  // The target is relative and therefore counts from the link's own folder, not from the current
  // folder of the test.
  ASSERT_EQ(::symlink("real.ini", link.c_str()), 0);
  const auto n = static_cast<int16_t>(fileopener(v, link, 1));
  ASSERT_GT(n, 0);
  rtwrite(v, n, "new");
  ASSERT_EQ(rtclose(v, n), 0);
  struct stat st;
  // lstat looks at the link itself, where stat would follow it. Moving the temporary file onto the
  // link's name would have turned the link into a plain file.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(readall(path), "new");
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileApiTest, AWritableFileInAFolderThatTakesNoTempIsRewrittenInPlaceOnlyWhenComplete) {
  const std::string path = writetempfile("old contents", "out.ini");
  const std::string folder = path.substr(0, path.rfind('/'));
  // Only the creation of a temporary file in this folder fails, as in a folder without write
  // permission. The file itself can still be opened for writing.
  calls.fail("opentmp", EACCES, -1, folder);
  struct stat before, after;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  const auto n = static_cast<int16_t>(fileopener(v, path, 1));
  ASSERT_GT(n, 0);
  rtwrite(v, n, "new");
  EXPECT_EQ(readall(path), "old contents");  // never emptied before the new content exists
  EXPECT_EQ(rtclose(v, n), 0);
  EXPECT_EQ(readall(path), "new");
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // The same inode means that the existing file was written to, not replaced by another one under
  // its name.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(FileApiTest, ModeOneOnAFolderIsAnAccessError) {
  platform.answers = {Answer::No};
  // EISDIR becomes number 75, whose box offers Yes and No. No is code 2, so the open gives up with
  // 0.
  EXPECT_EQ(fileopener(v, tempfolder(), 1), 0);
  EXPECT_EQ(platform.boxtexts(),
            std::vector<std::string>{std::string("Internal disk error.\r\n") + std::strerror(EISDIR)});
}

TEST_F(FileApiTest, AppendAddsToTheEnd) {
  const std::string path = writetempfile("ab", "log.txt");
  // Mode 3 keeps the two bytes already there, whereas mode 1 would replace them.
  const auto n = static_cast<int16_t>(fileopener(v, path, 3));
  ASSERT_GT(n, 0);
  EXPECT_EQ(rtwrite(v, n, "cd"), 0);
  EXPECT_EQ(rtclose(v, n), 0);
  EXPECT_EQ(readall(path), "abcd");
}

// ---------------------------------------------------------------------------
// Reading lines

TEST_F(FileApiTest, LinesEndAtCrLfOrCrLfAndKeepTheirBytes) {
  struct Row {
    std::string contents;
    std::vector<std::string> lines;
  };
  // With the CR this makes 65536 bytes, so the LF is the first byte of the second read. A reader
  // that forgot the CR between reads would report an empty line there.
  const std::string longline(65535, 'x');  // its CR is the last byte of the first 64 KiB read
  // In "a\n\r" the LF ends "a" and the CR ends an empty line, since only CR LF in that order is a
  // pair. In "a\r\r\nb" the first CR ends "a" and the CR LF after it an empty line. A line end at
  // the very end of the file starts no further line.
  const Row rows[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {std::string("\xe9t\xe9\0\xff", 5) + "\r\n", {std::string("\xe9t\xe9\0\xff", 5)}},
      // A CR LF split across two reads is one line end.
      {longline + "\r\nnext", {longline, "next"}},
      {longline + "\r", {longline}},
  };
  for (const Row& r : rows) {
    const auto n = static_cast<int16_t>(fileopener(v, writetempfile(r.contents, "lines.txt"), 2));
    ASSERT_GT(n, 0);
    std::vector<std::string> got;
    std::string line;
    // rteof must already be true after the last line end: "a\r\n" gives one line, and the loop
    // must not ask for a second.
    while (!rteof(v, n)) {
      ASSERT_TRUE(rtreadline(v, n, line));
      got.push_back(line);
    }
    EXPECT_FALSE(rtreadline(v, n, line));
    EXPECT_EQ(got, r.lines) << r.contents.substr(0, 20);
    rtclose(v, n);
  }
}

TEST_F(FileApiTest, AReadErrorEndsTheLines) {
  const auto n = static_cast<int16_t>(fileopener(v, writetempfile("a\r\nb\r\n", "lines.txt"), 2));
  // Set after the open, so the open succeeds and the first read fails. Both lines are in the file,
  // yet the error looks like the end of the file to the caller.
  calls.fail("read", EIO);
  std::string line;
  EXPECT_TRUE(rteof(v, n));
  EXPECT_FALSE(rtreadline(v, n, line));
}

TEST_F(FileApiTest, AFolderCannotBeOpenedForReading) {
  // On Linux a plain open of a folder for reading succeeds, so the refusal needs a check of its
  // own. It is reported with a box that No can answer.
  platform.answers = {Answer::No};
  EXPECT_EQ(fileopener(v, tempfolder(), 2), 0);
  EXPECT_EQ(platform.boxes.size(), 1u);
}

// ---------------------------------------------------------------------------
// filecheck

TEST_F(FileApiTest, FileCheckAsksBeforeOverwritingAnExistingFile) {
  const std::string path = writetempfile("x", "pic.bmp");
  const std::string prompt = "The file '" + path +
                             "' already exists on disk.\r\nSaving to this file will destroy its\r\noriginal "
                             "contents.\r\n\r\nChoose OK to overwrite the file, Cancel to stop\r\n";
  // Modes 1 and 5 are the two that ask about an existing file. The mode is passed by reference,
  // and neither answer may change it here.
  for (int16_t startmode : {1, 5}) {
    int16_t mode = startmode;
    platform.boxes.clear();
    platform.answers = {Answer::Cancel};
    EXPECT_EQ(filecheck(v, path, mode), 0);
    platform.answers = {Answer::OK};
    EXPECT_EQ(filecheck(v, path, mode), 1);
    EXPECT_EQ(mode, startmode);
    ASSERT_EQ(platform.boxes.size(), 2u);
    EXPECT_EQ(platform.boxes[0].text, prompt);
    EXPECT_EQ(platform.boxes[0].buttons, Buttons::OKCancel);
    EXPECT_EQ(platform.boxes[0].icon, Icon::Information);
    EXPECT_EQ(platform.boxes[0].title, "File Message");
  }
}

TEST_F(FileApiTest, FileCheckOffersToCreateAMissingFileForReading) {
  const std::string path = tempfolder() + "/hist.txt";
  // OK turns the 2 into 1, so the open that follows writes and thereby creates the file. After
  // Cancel it stays 2 and the result 0 tells the caller to stop.
  int16_t mode = 2;
  platform.answers = {Answer::Cancel};
  EXPECT_EQ(filecheck(v, path, mode), 0);
  EXPECT_EQ(mode, 2);
  platform.answers = {Answer::OK};
  EXPECT_EQ(filecheck(v, path, mode), 1);
  EXPECT_EQ(mode, 1);
  ASSERT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[1].text, "The file " + path +
                                        " doesn't exist.\r\nWould you like to create it?\r\n\r\nChoose OK to create "
                                        "file. Cancel to stop.");
  EXPECT_EQ(platform.boxes[1].icon, Icon::Information);
  EXPECT_EQ(platform.boxes[1].title, "File Message");
}

TEST_F(FileApiTest, FileCheckGoesOnWithoutAPromptOtherwise) {
  const std::string existing = writetempfile("x", "a.txt");
  const std::string missing = tempfolder() + "/b.txt";
  const std::string folder = tempfolder();  // a folder is no file of that name
  // The combinations that need no question: an existing file outside modes 1 and 5, and a missing
  // one outside mode 2. The folder is let through in mode 1 because the open itself reports it.
  const struct {
    std::string name;
    int16_t mode;
  } rows[] = {{existing, 2}, {existing, 3}, {existing, 4}, {missing, 1},
              {missing, 3},  {missing, 4},  {missing, 5},  {folder, 1}};
  for (const auto& r : rows) {
    int16_t mode = r.mode;
    EXPECT_EQ(filecheck(v, r.name, mode), 1) << r.name << " " << r.mode;
    EXPECT_EQ(mode, r.mode);
  }
  EXPECT_TRUE(platform.boxes.empty());
}

TEST_F(FileApiTest, AFailedLookupIsReportedAndCanBeRetriedSkippedOrGivenUp) {
  const std::string path = writetempfile("x", "a.txt");
  int16_t mode = 1;
  // Yes retries (and the retry finds the file: overwrite prompt, OK).
  calls.fail("kind", EIO, 1);
  // The two answers go to different boxes: Yes repeats the failed lookup, and OK then accepts the
  // overwrite prompt for the file it found.
  platform.answers = {Answer::Yes, Answer::OK};
  EXPECT_EQ(filecheck(v, path, mode), 1);
  EXPECT_EQ(platform.boxes.size(), 2u);
  EXPECT_EQ(platform.boxes[0].text, std::string("Internal disk error.\r\n") + std::strerror(EIO));
  // No gives up.
  calls.fail("kind", EIO, 1);
  // No is code 2, so the check gives 0 and no overwrite prompt follows.
  platform.answers = {Answer::No};
  EXPECT_EQ(filecheck(v, path, mode), 0);
  // An error without a message stops the caller too.
  calls.fail("kind", EACCES, 1);
  platform.boxes.clear();
  // EACCES has number 70 and no box. With nobody asked, the check must still give 0 so that the
  // caller does not go on to write.
  EXPECT_EQ(filecheck(v, path, mode), 0);
  EXPECT_TRUE(platform.boxes.empty());
}

}  // namespace
}  // namespace tarnell
