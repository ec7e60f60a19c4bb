// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "library/lowfile.h"
#include "support/fixtures.h"

using namespace tarnell;
using test::TraceSpec;

namespace {

// A file of n traces whose word 12 numbers them and whose lengths vary, so
// that no fixed stride fits and the records straddle the read buffer's edges.
std::string scanfile(int n, std::vector<int64_t>* offsets) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    // Taken before the trace is appended, so offsets[i - 1] is where trace i starts.
    offsets->push_back(static_cast<int64_t>(bytes.size()));
    TraceSpec t;
    // Lengths range from 100 to 999 samples. Trace 1 has 137, so at two bytes a sample it takes
    // 240 + 274 = 514 bytes, and trace 2 starts at 514.
    const int nsamp = 100 + (i * 37) % 900;
    t.words = {{12, static_cast<int16_t>(i)}, {58, static_cast<int16_t>(nsamp)}};
    t.samples.assign(nsamp, static_cast<float>(i));
    bytes += test::tracebytes(t);
  }
  return bytes;
}

int16_t word(const unsigned char* header, int k) {
  // Words are numbered from 1 and stored low byte first: word 12 is bytes 22 and 23. The cast to
  // int16_t brings back the sign of values above 32767.
  return static_cast<int16_t>(header[2 * (k - 1)] | (header[2 * (k - 1) + 1] << 8));
}

// Read system calls this process has made so far (-1 when the kernel does not tell).
long readcalls() {
  // The file holds pairs of a name and a number. If it cannot be opened the first extraction
  // fails, the loop body never runs and -1 is returned.
  std::ifstream io("/proc/self/io");
  std::string key;
  long value;
  while (io >> key >> value)
    if (key == "syscr:") return value;
  return -1;
}

struct Opened {
  explicit Opened(const std::string& path) : h(lopen(path, kOpenReadShared)) {}
  ~Opened() {
    // A failed lopen gives -1, which must not be passed on to lclose. A copy of this object would
    // close the same handle a second time.
    if (h > 0) lclose(h);
  }
  int32_t h;
};

}  // namespace

TEST(LowFile, OpeningAMissingFileOrAFolderFailsAndKeepsTheReason) {
  const std::string folder = test::tempfolder();
  EXPECT_EQ(lopen(folder + "/absent.dat", kOpenReadShared), -1);
  // The reason has to be read straight after the failing call, before another call can replace it.
  EXPECT_EQ(lasterror(), ENOENT);
  EXPECT_EQ(lopen(folder, kOpenReadShared), -1);
  EXPECT_EQ(lasterror(), EISDIR);
  EXPECT_EQ(lopen(folder + "/absent/x.dat", kOpenReadShared), -1);
  EXPECT_EQ(lasterror(), ENOENT);
}

TEST(LowFile, HandlesAreSmallPositiveNumbersAndBadHandlesFail) {
  const std::string path = test::writetempfile("0123456789");
  const int32_t a = lopen(path, kOpenReadShared);
  const int32_t b = lopen(path, kOpenReadShared);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_LT(b, 1000);
  EXPECT_EQ(lclose(a), 0);
  EXPECT_EQ(lclose(a), -1) << "closing twice";
  EXPECT_EQ(lasterror(), EBADF);
  char c;
  // The list holds zero, a negative number, a handle already closed and one never given out. The
  // loop runs before the next lopen, because a reused number could make a valid again.
  for (int32_t bad : {0, -1, a, 99999}) {
    EXPECT_EQ(lclose(bad), -1) << bad;
    EXPECT_EQ(llseek(bad, 0, 0), -1) << bad;
    EXPECT_EQ(lread(bad, &c, 1), -1) << bad;
    EXPECT_EQ(lasterror(), EBADF) << bad;
  }
  // Each handle keeps its own position.
  const int32_t c2 = lopen(path, kOpenReadShared);
  ASSERT_GT(c2, 0);
  // Moving b to 5 and then reading through c2 shows the positions are separate: c2 still gets the
  // first byte, and b afterwards gets byte 5.
  EXPECT_EQ(llseek(b, 5, 0), 5);
  EXPECT_EQ(lread(c2, &c, 1), 1);
  EXPECT_EQ(c, '0');
  EXPECT_EQ(lread(b, &c, 1), 1);
  EXPECT_EQ(c, '5');
  EXPECT_EQ(lclose(b), 0);
  EXPECT_EQ(lclose(c2), 0);
}

TEST(LowFile, SeeksFromEachOriginReturnTheNewPositionAndNeverGoBeforeTheStart) {
  const std::string path = test::writetempfile("abcdefghij");
  Opened f(path);
  ASSERT_GT(f.h, 0);
  // The third argument picks the origin: 0 is the start, 1 the current position, 2 the end. In
  // this ten-byte file the steps go 4, then 4 + 2 = 6, then 6 - 3 = 3, then 10 - 1 = 9.
  EXPECT_EQ(llseek(f.h, 4, 0), 4);
  EXPECT_EQ(llseek(f.h, 2, 1), 6);
  EXPECT_EQ(llseek(f.h, -3, 1), 3);
  EXPECT_EQ(llseek(f.h, -1, 2), 9);
  // From position 9 this would land on -11, so it is refused.
  EXPECT_EQ(llseek(f.h, -20, 1), -1);
  EXPECT_EQ(lasterror(), EINVAL);
  EXPECT_EQ(llseek(f.h, -1, 0), -1);
  EXPECT_EQ(llseek(f.h, 0, 3), -1) << "no such origin";
  EXPECT_EQ(llseek(f.h, 0, 1), 9) << "a failed seek leaves the position";
  char c[4];
  EXPECT_EQ(lread(f.h, c, 4), 1) << "a read at the end gets what is left";
  EXPECT_EQ(c[0], 'j');
  EXPECT_EQ(lread(f.h, c, 4), 0);
  EXPECT_EQ(llseek(f.h, 100, 0), 100) << "past the end is a position";
  EXPECT_EQ(lread(f.h, c, 4), 0);
  EXPECT_EQ(llseek(f.h, 0, 0), 0);
  EXPECT_EQ(lread(f.h, c, 2), 2);
  EXPECT_EQ(std::string(c, 2), "ab");
}

TEST(LowFile, AHeaderOnlyScanFindsEveryHeaderWithAboutOneSystemCallPerBufferfull) {
  std::vector<int64_t> offsets;
  const std::string bytes = scanfile(400, &offsets);
  // The file must span more than four blocks of 64 KiB, otherwise the scan would not cross enough
  // buffer edges to mean anything.
  ASSERT_GT(bytes.size(), 4u * 64 * 1024);
  Opened f(test::writetempfile(bytes));
  ASSERT_GT(f.h, 0);
  const long before = readcalls();
  unsigned char header[240];
  for (int i = 1; i <= 400; ++i) {
    // A move of 0 from the current position only asks where the handle is.
    const int64_t p = llseek(f.h, 0, 1);
    ASSERT_EQ(p, offsets[i - 1]);
    ASSERT_EQ(lread(f.h, header, 240), 240);
    ASSERT_EQ(word(header, 12), i);
    const int nsamp = word(header, 58);
    // The search's skip: an absolute seek past the sample block.
    ASSERT_EQ(llseek(f.h, p + 240 + 2 * nsamp, 0), p + 240 + 2 * nsamp);
  }
  EXPECT_EQ(lread(f.h, header, 240), 0);
  const long calls = readcalls() - before;
  // Without the kernel's counter before is -1 and the difference says nothing, so the limit is
  // skipped. With it, 40 calls for 400 headers rules out going to the system once per trace.
  if (before >= 0) {
    EXPECT_LT(calls, 40) << "the scan read " << bytes.size() << " bytes";
  }

  // Back to an earlier trace and to the start.
  EXPECT_EQ(llseek(f.h, offsets[9], 0), offsets[9]);
  ASSERT_EQ(lread(f.h, header, 240), 240);
  EXPECT_EQ(word(header, 12), 10);
  EXPECT_EQ(llseek(f.h, 0, 0), 0);
  ASSERT_EQ(lread(f.h, header, 240), 240);
  EXPECT_EQ(word(header, 12), 1);
}

TEST(LowFile, ReadsOfAnySizeDeliverTheFileBytesInOrder) {
  std::vector<int64_t> offsets;
  const std::string bytes = scanfile(300, &offsets);
  Opened f(test::writetempfile(bytes));
  ASSERT_GT(f.h, 0);
  std::string got;
  // The sizes lie below, at and above 64 KiB, and at twice that, so requests start and end at many
  // different places within a buffer.
  const int sizes[] = {240, 1, 70000, 65536, 7, 131072, 3000};
  for (int k = 0; got.size() < bytes.size(); ++k) {
    std::string chunk(sizes[k % 7], '\0');
    const int64_t r = lread(f.h, chunk.data(), static_cast<int64_t>(chunk.size()));
    // This must stop the test, not just record a failure: with r at 0 the text would never grow
    // and the loop would not end.
    ASSERT_GT(r, 0);
    // A read may deliver less than was asked, as the last one can, so only the first r bytes
    // count.
    got += chunk.substr(0, static_cast<size_t>(r));
  }
  EXPECT_TRUE(got == bytes);
  EXPECT_EQ(llseek(f.h, 0, 1), static_cast<int64_t>(bytes.size()));
}

TEST(LowFile, AFileTruncatedWhileOpenReadsAsItsEnd) {
  std::vector<int64_t> offsets;
  const std::string bytes = scanfile(400, &offsets);
  const std::string path = test::writetempfile(bytes);
  Opened f(path);
  ASSERT_GT(f.h, 0);
  unsigned char header[240];
  ASSERT_EQ(lread(f.h, header, 240), 240);
  ASSERT_EQ(::truncate(path.c_str(), 1000), 0);
  // Far beyond the new end: nothing.
  EXPECT_EQ(llseek(f.h, 300000, 0), 300000);
  EXPECT_EQ(lread(f.h, header, 240), 0);
  // Back over the new end: only the bytes that are left.
  EXPECT_EQ(llseek(f.h, 900, 0), 900);
  // The file now ends at 1000, so from 900 only 100 of the 240 bytes are left.
  EXPECT_EQ(lread(f.h, header, 240), 100);
  ASSERT_EQ(::truncate(path.c_str(), 0), 0);
  EXPECT_EQ(llseek(f.h, 0, 0), 0);
  EXPECT_EQ(lread(f.h, header, 240), 0) << "a rewind asks the file again";
  // The end is measured when the seek is made, so the emptied file gives 0 and not a size
  // remembered from opening.
  EXPECT_EQ(llseek(f.h, 0, 2), 0);
}

namespace tarnell {
namespace {

// A ".." after a link to a folder goes up from where the link points, as the
// system's open goes; without a "..", the names the user went through stay.
TEST(ResolvePath, APathIsResolvedAsTheSystemOpensIt) {
  // The temporary folder may itself lie behind a link. Starting from its canonical name keeps that
  // from disturbing the expected texts.
  const std::string dir = std::filesystem::canonical(test::tempfolder()).string();
  ASSERT_EQ(::mkdir((dir + "/sub").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir + "/other").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir + "/other/deep").c_str(), 0700), 0);
  // The target is relative to the folder holding the link, so from sub it leads to other/deep.
  ASSERT_EQ(::symlink("../other/deep", (dir + "/sub/lnk").c_str()), 0);
  const std::filesystem::path olddir = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back at the end. The checks in
  // between use EXPECT, which lets a failing case still reach that line.
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  struct Case {
    std::string path, resolved;
  } cases[] = {
      {"sub/lnk/../x.dat", dir + "/other/x.dat"},
      {dir + "/sub/lnk/../x.dat", dir + "/other/x.dat"},
      {"sub/lnk/../../sub/./x.dat", dir + "/sub/x.dat"},
      {"sub/lnk/x.dat", dir + "/sub/lnk/x.dat"},     // the link's name is kept
      {"./sub//lnk/x.dat", dir + "/sub/lnk/x.dat"},  // "." and doubled slashes go
      {"sub/lnk/..", dir + "/other"},
      {"missing/../x.dat", dir + "/missing/../x.dat"},  // nothing to resolve: as given
  };
  // For sub/lnk/../x.dat the link leads to other/deep and ".." goes up to other. Merely striking
  // out "lnk/.." in the text would give sub/x.dat, a different file.
  for (const Case& c : cases) EXPECT_EQ(resolvepath(c.path), c.resolved) << c.path;
  std::filesystem::current_path(olddir);
}

}  // namespace
}  // namespace tarnell
