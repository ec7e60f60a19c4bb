// SPDX-License-Identifier: GPL-3.0-or-later
// Reads that must neither block, nor run for ever, nor fill the memory: names
// that are not regular files (pipes, devices, folders) wherever the viewer
// opens a file by name, and history files without line ends. Every test runs
// under an alarm, so a read that blocks ends the test program with SIGALRM
// instead of hanging it.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/gathers.h"
#include "data/history.h"
#include "data/search.h"
#include "library/lowfile.h"
#include "plot/next.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

namespace tarnell {
namespace {

using test::tempfolder;
using test::tracebytes;
using test::TraceSpec;

const std::string kFileNotFound = "FILE NOT FOUND";
const std::string kNotFound = "That file name is not found.";
const std::string kIsAFolder = std::string("Internal disk error.\r\n") + std::strerror(EISDIR);

// CDP gathers of four traces of nsamp samples; the first trace names the history file.
std::string cdpgathers(int gathers, int16_t nsamp, const std::string& histname = "") {
  std::string bytes;
  for (int g = 1; g <= gathers; ++g)
    for (int tr = 1; tr <= 4; ++tr) {
      TraceSpec t;
      t.words = {{1, 1},      {2, 1},     {12, static_cast<int16_t>(g)}, {14, static_cast<int16_t>(tr)},
                 {58, nsamp}, {59, 2000}, {88, tr == 4 ? 1 : 0}};
      if (g == 1 && tr == 1) t.words[93] = static_cast<int16_t>(histname.size());
      for (int i = 0; i < nsamp; ++i) t.samples.push_back(static_cast<float>(100 * std::sin(i * 0.5)));
      std::string b = tracebytes(t);
      if (g == 1 && tr == 1) b.replace(186, histname.size(), histname);
      bytes += b;
    }
  return bytes;
}

std::string threegathers(const std::string& histname = "") { return cdpgathers(3, 20, histname); }

struct Session : test::ViewerFixture {
  Session() { v.picture1.setWidth(400); }
  ~Session() {
    if (v.file.datafile > 0) lclose(v.file.datafile);
  }
};

class Reads : public ::testing::Test {
 protected:
  void SetUp() override { ::alarm(20); }
  void TearDown() override { ::alarm(0); }
};

// ---- Names that are not regular files ---------------------------------------------

// What stands at the name: made by make, which may leave a descriptor open
// (a writer holding a pipe open) that the row closes at its end.
struct Kind {
  const char* name;
  std::function<int(const std::string&)> make;
};
const Kind kFifo{"a_pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0 ? -1 : -2; }};
// A writer holds the pipe open and has written less than a header.
const Kind kFifoWithWriter{"a_pipe_with_a_writer", [](const std::string& p) {
                             if (::mkfifo(p.c_str(), 0600) != 0) return -2;
                             const int fd = ::open(p.c_str(), O_RDWR | O_NONBLOCK);
                             if (fd >= 0 && ::write(fd, "0123456789", 10) != 10) return -2;
                             return fd;
                           }};
const Kind kZeros{"a_link_to_an_endless_device",
                  [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0 ? -1 : -2; }};
const Kind kFolder{"a_folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700) == 0 ? -1 : -2; }};

enum class Use { Open, SearchReopen, History };

struct NotAFile {
  Use use;
  Kind kind;
  std::string firstbox;
};

const std::vector<NotAFile>& notafile() {
  static const std::vector<NotAFile> rows = {
      {Use::Open, kFifo, kFileNotFound},
      {Use::Open, kFifoWithWriter, kFileNotFound},
      {Use::Open, kZeros, kFileNotFound},
      {Use::SearchReopen, kFifo, kNotFound},
      {Use::SearchReopen, kFifoWithWriter, kNotFound},
      {Use::SearchReopen, kZeros, kNotFound},
      {Use::SearchReopen, kFolder, kIsAFolder},
      {Use::History, kFifo, kNotFound},
      {Use::History, kFifoWithWriter, kNotFound},
      {Use::History, kZeros, kNotFound},
  };
  return rows;
}

std::string rowname(const ::testing::TestParamInfo<size_t>& info) {
  const NotAFile& r = notafile()[info.param];
  const char* use = r.use == Use::Open ? "open_" : r.use == Use::SearchReopen ? "search_reopen_" : "history_";
  return std::string(use) + r.kind.name;
}

class NotARegularFile : public Reads, public ::testing::WithParamInterface<size_t> {};

// The open refuses the name; the search's re-open keeps the file that is open
// (it still reads: the search and Next go on in it); View History asks for
// another name.
TEST_P(NotARegularFile, isRefusedWithoutWaitingAndLeavesASoundState) {
  const NotAFile& row = notafile()[GetParam()];
  const std::string folder = tempfolder();
  const std::string data = folder + "/line.dat";
  const std::string odd = row.use == Use::History ? folder + "/hist.txt" : data;
  Session s;
  if (row.use != Use::Open) {
    std::ofstream(data, std::ios::binary) << threegathers(row.use == Use::History ? "hist.txt" : "");
    s.open(data);
    ASSERT_TRUE(s.p.boxes.empty());
    ASSERT_EQ(s.v.plot.tracesplotted, 4);
    if (row.use == Use::SearchReopen) {
      ASSERT_EQ(::unlink(data.c_str()), 0);
    }
  }
  const int writer = row.kind.make(odd);
  ASSERT_NE(writer, -2) << std::strerror(errno);

  switch (row.use) {
    case Use::Open:
      s.open(data);
      EXPECT_EQ(s.p.boxtexts(), std::vector<std::string>{row.firstbox});
      EXPECT_LE(s.v.file.datafile, 0);
      EXPECT_FALSE(s.v.ui.command3);
      break;
    case Use::SearchReopen: {
      EditsearState d;
      editsear_load(s.v, d);  // the next gather, 2
      EXPECT_EQ(editsear_search(s.v, d), SearchEnd::Hit);
      EXPECT_EQ(s.p.boxtexts(), std::vector<std::string>{row.firstbox});
      EXPECT_GT(s.v.file.datafile, 0) << "the open file is kept";
      next(s.v);
      EXPECT_EQ(s.v.plot.tracesplotted, 4);
      EXPECT_EQ(s.v.buf.trhead[12], 2) << "Next plots the gather found";
      EXPECT_EQ(s.p.boxes.size(), 1u);
      break;
    }
    case Use::History:
      opthist(s.v);
      ASSERT_FALSE(s.p.boxes.empty());
      EXPECT_EQ(s.p.boxtexts()[0], row.firstbox);
      EXPECT_EQ(s.p.inputprompts.size(), 1u) << "the user is asked for another name";
      EXPECT_TRUE(s.v.files.open.empty());
      break;
  }
  if (writer >= 0) ::close(writer);
}

INSTANTIATE_TEST_SUITE_P(Table, NotARegularFile, ::testing::Range<size_t>(0, notafile().size()), rowname);

// The handles open regular files only, and never wait for a pipe's writer.
TEST_F(Reads, lowLevelHandlesRefuseWhatIsNotARegularFileAsNotFound) {
  const std::string folder = tempfolder();
  for (const Kind& k : {kFifo, kFifoWithWriter, kZeros}) {
    const std::string path = folder + "/" + k.name;
    const int writer = k.make(path);
    ASSERT_NE(writer, -2);
    EXPECT_EQ(lopen(path, kOpenReadShared), -1) << k.name;
    EXPECT_EQ(lasterror(), ENOENT) << k.name;
    if (writer >= 0) ::close(writer);
  }
}

// ---- A disk that cannot read part of the data file ---------------------------------

// The file system that fails the reads of a file named "eio..." from a byte
// on (tests/rigs/failfs), mounted over a folder of its own for one test.
struct FailingDisk {
  std::string source = tempfolder(), mount = tempfolder();
  pid_t pid = -1;
  bool mounted = false;
  std::string why;  // why it is not mounted

  explicit FailingDisk(long long from) {
#ifndef TARNELL_FAILFS
    why = "the failing file system was not built (libfuse3-dev is missing)";
    (void)from;
#else
    if (::geteuid() != 0) {
      why = "mounting a file system needs root";
      return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
      why = "/dev/fuse is missing";
      return;
    }
    pid = ::fork();
    if (pid == 0) {
      const std::string at = std::to_string(from);
      ::execl(TARNELL_FAILFS, "failfs", source.c_str(), mount.c_str(), at.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    struct stat a {
    }, b{};
    for (int i = 0; i < 500 && !mounted; ++i) {
      if (::stat(source.c_str(), &a) == 0 && ::stat(mount.c_str(), &b) == 0 && a.st_dev != b.st_dev) mounted = true;
      else ::usleep(10000);
    }
    if (!mounted) why = "the failing file system could not be mounted here";
#endif
  }
  ~FailingDisk() {
    if (mounted) ::umount2(mount.c_str(), MNT_DETACH);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

const std::string kDiskError = std::string("Internal disk error.\r\n") + std::strerror(EIO);
constexpr long long kReadable = 16384;  // the bytes before the first that cannot be read

// The reads through the page cache (the mapped window) and past it (direct
// reads, which cannot be mapped: the buffered reader).
class UnreadableDisk : public Reads, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnreadableDisk, aReadErrorIsToldAndNeverTakenForTheEndOfTheFile) {
  FailingDisk disk(kReadable);
  if (!disk.mounted) GTEST_SKIP() << disk.why;
  const std::string bytes = cdpgathers(10, 340);  // four whole gathers lie in what reads
  const int64_t gather = static_cast<int64_t>(bytes.size()) / 10;
  ASSERT_EQ(kReadable / gather, 4) << "four whole gathers read";
  std::ofstream(disk.source + "/" + GetParam(), std::ios::binary) << bytes;
  const std::string path = disk.mount + "/" + GetParam();

  // The handles: a read that reaches the bytes that cannot be read fails,
  // after some bytes too, and the position stays.
  {
    const int32_t h = lopen(path, kOpenReadShared);
    ASSERT_GT(h, 0);
    std::string buf(8192, '\0');
    ASSERT_EQ(llseek(h, kReadable - 4096, 0), kReadable - 4096);
    EXPECT_EQ(lread(h, buf.data(), 8192), -1);
    EXPECT_EQ(lasterror(), EIO);
    EXPECT_EQ(llseek(h, 0, 1), kReadable - 4096);
    EXPECT_EQ(lread(h, buf.data(), 4096), 4096) << "what lies before still reads";
    lclose(h);
  }

  // Next: four gathers, then the file routines' message, Yes reading again;
  // no end of the file and no rewind.
  Session s;
  s.open(path);
  ASSERT_TRUE(s.p.boxes.empty()) << s.p.boxtexts()[0];
  for (int g = 2; g <= 4; ++g) {
    next(s.v);
    EXPECT_EQ(s.v.buf.trhead[12], g);
  }
  EXPECT_TRUE(s.p.boxes.empty());
  s.p.answers = {Answer::Yes, Answer::No};
  next(s.v);
  EXPECT_EQ(s.p.boxtexts(), (std::vector<std::string>{kDiskError, kDiskError}));
  EXPECT_EQ(s.p.boxes[0].title, "File Error");
  EXPECT_EQ(llseek(s.v.file.datafile, 0, 1), 4 * gather) << "Next starts again at the gather it could not read";

  // The search likewise: it stops at the error, and says no end of the file.
  s.p.boxes.clear();
  s.p.answers = {Answer::No};
  EditsearState d;
  editsear_load(s.v, d);
  d.Text2 = "12";
  d.Text1 = "9";
  EXPECT_EQ(editsear_search(s.v, d), SearchEnd::Stopped);
  EXPECT_EQ(s.p.boxtexts(), std::vector<std::string>{kDiskError});
}

INSTANTIATE_TEST_SUITE_P(Table, UnreadableDisk, ::testing::Values("eio.dat", "eiodirect.dat"),
                         [](const auto& info) { return std::string(info.param) == "eio.dat" ? "mapped" : "buffered"; });

// ---- History files without line ends ------------------------------------------------

struct LongHistory {
  const char* name;
  std::function<void(std::ofstream&)> write;
  std::vector<size_t> drawn;  // the length of each line drawn on the first page
};

const std::vector<LongHistory>& longhistories() {
  static const std::vector<LongHistory> rows = {
      {"a_line_of_100000_bytes_is_cut_and_the_next_line_follows",
       [](std::ofstream& o) { o << std::string(100000, 'x') << "\r\nnext\r\n"; },
       {4096, 4}},
      // The CR ends the first chunk of the skipped rest, its LF begins the next.
      {"a_line_end_split_between_two_chunks_ends_one_line",
       [](std::ofstream& o) { o << std::string(65536 - 1, 'x') << "\r\nnext"; },
       {4096, 4}},
      {"a_line_of_exactly_the_cut_length_is_whole",
       [](std::ofstream& o) { o << std::string(4096, 'y') << "\nz"; },
       {4096, 1}},
      {"eight_megabytes_of_NUL_without_a_line_end_are_one_cut_line",
       [](std::ofstream& o) { o << std::string(8 << 20, '\0'); },
       {4096}},
  };
  return rows;
}

class LongHistoryLines : public Reads, public ::testing::WithParamInterface<size_t> {};

// The pager holds at most a cut line and one chunk of the file, and yields
// while it reads with the busy pointer on and the disturbing commands off.
TEST_P(LongHistoryLines, areCutAndReadPastWhileTheWindowKeepsRunning) {
  const LongHistory& row = longhistories()[GetParam()];
  const std::string folder = tempfolder();
  {
    std::ofstream h(folder + "/hist.txt", std::ios::binary);
    row.write(h);
  }
  std::ofstream(folder + "/line.dat", std::ios::binary) << threegathers("hist.txt");
  Session s;
  s.v.picture1.setHeight(600);
  s.open(folder + "/line.dat");
  ASSERT_TRUE(s.p.boxes.empty());
  s.p.text.draws.clear();
  size_t held = 0;
  bool quiet = true;
  s.p.onYield = [&](int) {
    for (const auto& [n, f] : s.v.files.open) held = std::max(held, f->buffer.size());
    quiet = quiet && s.v.ui.paging && s.p.busy;
  };
  opthist(s.v);
  std::vector<size_t> drawn;
  for (const auto& d : s.p.text.draws) drawn.push_back(d.text.size());
  EXPECT_EQ(drawn, row.drawn);
  EXPECT_GT(s.p.yields, 0);
  EXPECT_TRUE(quiet) << "every yield comes with the busy pointer and the commands disabled";
  EXPECT_LE(held, size_t{4096 + 65536});
  EXPECT_FALSE(s.v.ui.paging);
  EXPECT_FALSE(s.p.busy);
  EXPECT_TRUE(s.v.files.open.empty()) << "a one-page history is closed at its end";
}

INSTANTIATE_TEST_SUITE_P(Table, LongHistoryLines, ::testing::Range<size_t>(0, longhistories().size()),
                         [](const auto& info) { return std::string(longhistories()[info.param].name); });

}  // namespace
}  // namespace tarnell
