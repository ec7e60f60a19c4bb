// SPDX-License-Identifier: GPL-3.0-or-later
// Files the viewer writes, under faults: every output goes through one
// replace-when-complete writer, so for each fault the table says what the
// target holds afterwards (its old bytes, unless the write succeeded) and
// what is left in its folder (nothing of ours). The sanitizer build runs
// these too.
#include <fcntl.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "library/lowfile.h"
#include "library/replacefile.h"
#include "output/bmp.h"
#include "support/faulty_filecalls.h"
#include "support/fixtures.h"

namespace tarnell {
namespace {

namespace fs = std::filesystem;
using test::FaultyFileCalls;
using test::tempfolder;
using test::writetempfile;

std::string readall(const std::string& path) { return test::readbytes(path); }

std::vector<std::string> filesin(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string folderof(const std::string& path) { return path.substr(0, path.rfind('/')); }

// More than one chunk of the writer's buffer, so that faults meet a write in
// the middle of the content.
const std::string kNew = std::string(200000, 'n') + "end";
const std::string kOld = "old contents";

// A pid that no process has: a child that has ended and been reaped.
pid_t endedpid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

struct FaultCase {
  const char* name;
  std::vector<const char*> faults;  // call names that fail; "opentmp@folder" = only in the target's folder
  int err;
};

TEST(WritesUnderFaults, aFailedStepKeepsTheOldFileByteForByteAndLeavesNothingBehind) {
  const FaultCase cases[] = {
      {"disk full while writing", {"write"}, ENOSPC},
      {"flush to disk fails", {"fsync"}, EIO},
      {"the short name cannot be made", {"linkfd"}, EIO},
      {"closing reports a late error", {"close"}, EIO},
      {"the rename fails", {"rename"}, EIO},
      {"no room in the folder and none reserved on the target", {"opentmp@folder", "reserve"}, ENOSPC},
      {"no room in the folder and the temporary folder full", {"opentmp@folder", "write"}, ENOSPC},
      {"named temporary: disk full while writing", {"opentmp", "write"}, ENOSPC},
      {"named temporary: the rename fails", {"opentmp", "rename"}, EIO},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writetempfile(kOld, "out.bmp");
    const std::string folder = folderof(path);
    FaultyFileCalls calls;
    for (std::string f : c.faults) {
      if (f == "opentmp@folder") calls.fail("opentmp", EACCES, -1, folder);
      else if (f == "opentmp") calls.fail("opentmp", EOPNOTSUPP);
      else calls.fail(f, c.err);
    }
    ReplaceFile w(&calls);
    w.open(path);
    w.write(kNew);
    EXPECT_NE(w.commit(), 0);
    EXPECT_FALSE(w.reason().empty());
    EXPECT_EQ(readall(path), kOld);
    EXPECT_EQ(filesin(folder), std::vector<std::string>{"out.bmp"});
  }
}

TEST(WritesUnderFaults, aWriteReplacesTheFileWhicheverWayTheContentIsMade) {
  struct Case {
    const char* name;
    std::function<void(FaultyFileCalls&, const std::string& folder)> stage;
    bool sameinode;  // rewritten in place rather than replaced
  } cases[] = {
      {"an unnamed file beside the target", [](FaultyFileCalls&, const std::string&) {}, false},
      {"a named temporary where there are no unnamed files",
       [](FaultyFileCalls& c, const std::string&) { c.fail("opentmp", EOPNOTSUPP); }, false},
      {"a folder that takes no new file: made in the temporary folder, copied over",
       [](FaultyFileCalls& c, const std::string& folder) {
         c.fail("opentmp", EACCES, -1, folder);
         c.fail("open", EACCES, -1, folder + "/.tarnell-");
       },
       true},
      {"a file system without space reservation", 
       [](FaultyFileCalls& c, const std::string& folder) {
         c.fail("opentmp", ENOSPC, -1, folder);
         c.fail("reserve", EOPNOTSUPP);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writetempfile(std::string(300000, 'o'), "out.pdf");  // longer than the new content
    const std::string folder = folderof(path);
    struct stat before, after;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    FaultyFileCalls calls;
    c.stage(calls, folder);
    ReplaceFile w(&calls);
    ASSERT_EQ(w.open(path), 0) << w.reason();
    EXPECT_EQ(w.write(kNew), 0);
    EXPECT_EQ(readall(path), std::string(300000, 'o')) << "untouched until the content is complete";
    ASSERT_EQ(w.commit(), 0) << w.reason();
    EXPECT_EQ(readall(path), kNew);
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameinode);
    EXPECT_EQ(filesin(folder), std::vector<std::string>{"out.pdf"});
  }
}

TEST(WritesUnderFaults, targetsThatMustNotBeWrittenAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& folder)> make;  // the path to write
    int err;
  } cases[] = {
      {"a write-protected file",
       [](const std::string& f) {
         std::ofstream(f + "/ro.bmp") << kOld;
         ::chmod((f + "/ro.bmp").c_str(), 0444);
         return f + "/ro.bmp";
       },
       EACCES},
      {"a FIFO, which an open would wait on for ever",
       [](const std::string& f) {
         ::mkfifo((f + "/pipe.png").c_str(), 0644);
         return f + "/pipe.png";
       },
       ENODEV},
      {"a device", [](const std::string&) { return std::string("/dev/null"); }, ENODEV},
      {"a folder", [](const std::string& f) { return f; }, EISDIR},
      {"a link chain that never ends",
       [](const std::string& f) {
         ::symlink("b.bmp", (f + "/a.bmp").c_str());
         ::symlink("a.bmp", (f + "/b.bmp").c_str());
         return f + "/a.bmp";
       },
       ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = tempfolder();
    const std::string path = c.make(folder);
    const std::vector<std::string> listed = filesin(folder);
    std::string reason;
    EXPECT_EQ(replacefile(path, kNew, &reason), c.err);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(filesin(folder), listed);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
      EXPECT_EQ(readall(path), kOld);
    }
  }
}

TEST(WritesUnderFaults, everyDataFileOpenedIsRefusedWhateverNameReachesItOpenOrClosed) {
  const std::string data = writetempfile(kOld, "LINE104.DAT");
  const std::string folder = folderof(data);
  ASSERT_EQ(::link(data.c_str(), (folder + "/hard.bmp").c_str()), 0);
  ASSERT_EQ(::symlink("LINE104.DAT", (folder + "/soft.bmp").c_str()), 0);
  ASSERT_EQ(::symlink("soft.bmp", (folder + "/softer.ini").c_str()), 0);
  const std::string other = writetempfile(kOld, "earlier.dat");  // opened and closed before
  const int32_t first = lopen(other, kOpenReadShared);
  ASSERT_GT(first, 0);
  lclose(first);
  const int32_t handle = lopen(data, kOpenReadShared);
  ASSERT_GT(handle, 0);
  const std::vector<std::string> names = {data, folder + "/./LINE104.DAT", folder + "/../" +
                                          fs::path(folder).filename().string() + "/LINE104.DAT",
                                          folder + "/hard.bmp", folder + "/soft.bmp", folder + "/softer.ini", other};
  for (bool closed : {false, true}) {
    if (closed) lclose(handle);
    for (const std::string& name : names) {
      SCOPED_TRACE(name + (closed ? " (closed)" : " (open)"));
      std::string reason;
      EXPECT_EQ(replacefile(name, kNew, &reason), EBUSY);
      EXPECT_EQ(reason, "That is a data file the program has opened.");
    }
  }
  EXPECT_EQ(readall(data), kOld);
  EXPECT_EQ(readall(other), kOld);

  // A file read whole for the program's own use (a picture, the manual) is no data file.
  const std::string picture = writetempfile(kOld, "about.png");
  std::string bytes;
  ASSERT_EQ(lreadall(picture, 1000, bytes), 0);
  EXPECT_EQ(replacefile(picture, kNew), 0);
}

TEST(WritesUnderFaults, aNewFileUnderTheInodeNumberOfADeletedDataFileIsWritten) {
  const std::string folder = tempfolder();
  const std::string data = folder + "/gone.dat";
  std::ofstream(data) << kOld;
  struct stat st;
  ASSERT_EQ(::stat(data.c_str(), &st), 0);
  const ino_t ino = st.st_ino;
  const int32_t h = lopen(data, kOpenReadShared);
  ASSERT_GT(h, 0);
  lclose(h);
  ASSERT_EQ(::unlink(data.c_str()), 0);
  std::string reused;
  for (int i = 0; i < 200 && reused.empty(); ++i) {
    const std::string name = folder + "/f" + std::to_string(i);
    std::ofstream(name) << kOld;
    if (::stat(name.c_str(), &st) == 0 && st.st_ino == ino) reused = name;
  }
  if (reused.empty()) GTEST_SKIP() << "this file system gave the deleted file's inode number to no new file";
  std::string reason;
  EXPECT_EQ(replacefile(reused, kNew, &reason), 0) << reason;
}

TEST(WritesUnderFaults, aReplacedFileKeepsItsLinkAndModeAndAnyNameTheSystemTakes) {
  const std::string folder = tempfolder();
  const std::string real = folder + "/real.bmp";
  std::ofstream(real) << kOld;
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("real.bmp", (folder + "/link.bmp").c_str()), 0);
  ASSERT_EQ(replacefile(folder + "/link.bmp", kNew), 0);
  struct stat st;
  ASSERT_EQ(::lstat((folder + "/link.bmp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(readall(real), kNew) << "and the file it names is replaced";
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A link to a file that does not exist yet makes that file.
  ASSERT_EQ(::symlink("later.png", (folder + "/dangling.png").c_str()), 0);
  ASSERT_EQ(replacefile(folder + "/dangling.png", "png"), 0);
  EXPECT_EQ(readall(folder + "/later.png"), "png");

  // The longest names the system accepts, old and new.
  for (size_t len : {245u, 255u}) {
    const std::string name = folder + "/" + std::string(len - 4, 'x') + ".pdf";
    for (const char* content : {"first", "second"}) {
      std::string reason;
      EXPECT_EQ(replacefile(name, content, &reason), 0) << len << " " << reason;
      EXPECT_EQ(readall(name), content) << len;
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(::stat((folder + "/later.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "a new file gets the usual permissions";
}

TEST(WritesUnderFaults, aWriterKilledMidwayLeavesNothingAndOnlyTheEndedWritersNamesAreSwept) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed file" : "named temporary");
    const std::string path = writetempfile(kOld, "Tarnell.ini");
    const std::string folder = folderof(path);
    const pid_t child = ::fork();
    if (child == 0) {
      FaultyFileCalls calls;
      if (!unnamed) calls.fail("opentmp", EOPNOTSUPP);
      ReplaceFile w(&calls);
      w.open(path);
      w.write(kNew);
      ::kill(::getpid(), SIGKILL);  // no destructor runs
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readall(path), kOld);
    const std::vector<std::string> left = filesin(folder);
    EXPECT_EQ(left.size(), unnamed ? 1u : 2u) << "only a named temporary outlives its maker";

    // A living writer's temporary (this test's parent: a process that runs)
    // stays; the killed one's goes with the next write.
    const std::string living = ".tarnell-" + std::to_string(::getppid()) + "-abcdef.tmp";
    const std::string ended = ".tarnell-" + std::to_string(endedpid()) + "-ghijkl.tmp";
    std::ofstream(folder + "/" + living) << "in use";
    std::ofstream(folder + "/" + ended) << "left";
    ASSERT_EQ(replacefile(path, "new"), 0);
    EXPECT_EQ(filesin(folder), (std::vector<std::string>{living, "Tarnell.ini"}));
  }
}

// A user id no account has, for files of "another user" (made by root with
// chown, so no account is needed).
uid_t unuseduid() {
  uid_t uid = 54321;
  while (::getpwuid(uid) != nullptr) ++uid;
  return uid;
}

// In a shared folder (sticky, writable by all) only links of the folder's
// owner or of the writing user are followed, and never one that names
// nothing; everywhere else a link is followed as before.
TEST(WritesInASharedFolder, aLinkAnotherUserPlantedIsNotFollowedNorADanglingOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user are made with chown, which needs root";
  const uid_t other = unuseduid();
  struct Case {
    const char* name;
    mode_t foldermode;
    bool folderofother;  // the folder belongs to the other user
    bool linkofother;    // the link belongs to the other user
    const char* to;      // what the link names, from the folder
    int err;
  } cases[] = {
      {"another user's link to a private file", 01777, false, true, "../private/precious", EACCES},
      {"another user's link to nothing", 01777, false, true, "../private/made", EACCES},
      {"the writer's own link to nothing", 01777, false, false, "../private/made", EACCES},
      {"the writer's own link", 01777, false, false, "../private/precious", 0},
      {"a link of the folder's owner", 01777, true, true, "../private/precious", 0},
      {"another user's link in a folder that is not sticky", 0777, false, true, "../private/precious", 0},
      {"another user's link to nothing in a folder that is not sticky", 0777, false, true, "../private/made", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = tempfolder();
    const std::string shared = base + "/shared", priv = base + "/private";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(priv.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.foldermode), 0);
    if (c.folderofother) {
      ASSERT_EQ(::chown(shared.c_str(), other, other), 0);
    }
    std::ofstream(priv + "/precious") << kOld;
    const std::string link = shared + "/out.png";
    ASSERT_EQ(::symlink(c.to, link.c_str()), 0);
    if (c.linkofother) {
      ASSERT_EQ(::lchown(link.c_str(), other, other), 0);
    }
    // A chain reaching the shared folder's link from a folder of the writer's own.
    ASSERT_EQ(::symlink("shared/out.png", (base + "/mine.png").c_str()), 0);
    for (const std::string& name : {link, base + "/mine.png"}) {
      SCOPED_TRACE(name);
      std::string reason;
      EXPECT_EQ(replacefile(name, kNew, &reason), c.err) << reason;
      const bool followed = c.err == 0;
      EXPECT_EQ(readall(priv + "/precious"), followed && std::strcmp(c.to, "../private/precious") == 0 ? kNew : kOld);
      EXPECT_EQ(fs::exists(priv + "/made"), followed && std::strcmp(c.to, "../private/made") == 0);
      if (!followed) {
        EXPECT_NE(reason.find("shared folder"), std::string::npos) << reason;
      }
      std::ofstream(priv + "/precious") << kOld;
      fs::remove(priv + "/made");
    }
  }
}

// A small file system of its own (needs the power to mount).
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& options) : folder_(tempfolder()) {
    mounted_ = ::mount("tarnell-test", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

TEST(WritesOnARealDisk, aFullDiskKeepsTheOldFileAndNoFreeInodeStillReplacesIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  {
    SmallDisk disk("size=1m");
    if (!disk.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    const std::string path = disk.folder() + "/out.pdf";
    ASSERT_EQ(replacefile(path, std::string(300000, 'o')), 0);
    std::string reason;
    EXPECT_EQ(replacefile(path, std::string(900000, 'n'), &reason), ENOSPC) << reason;
    EXPECT_EQ(readall(path), std::string(300000, 'o'));
    EXPECT_EQ(filesin(disk.folder()), std::vector<std::string>{"out.pdf"});
  }
  {
    SmallDisk disk("size=1m,nr_inodes=2");  // the root folder and one file
    if (!disk.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here: " << std::strerror(errno);
    const std::string path = disk.folder() + "/Tarnell.ini";
    ASSERT_EQ(replacefile(path, kOld), 0);
    std::string reason;
    EXPECT_EQ(replacefile(path, "new settings", &reason), 0) << reason;
    EXPECT_EQ(readall(path), "new settings");
  }
}

TEST(SaveBmpName, theDialogNeverOffersTheDataFileOrADataFileName) {
  const std::string data = writetempfile("x", "LINE104.DAT");
  const std::string folder = folderof(data);
  struct Case {
    std::string kept;
    bool dataopen;
    std::string offered;  // "" = the kept name stays
  } cases[] = {
      {data, true, folder + "/LINE104.bmp"},
      {folder + "/./LINE104.DAT", true, folder + "/LINE104.bmp"},
      {folder + "/cdp.dat", true, folder + "/LINE104.bmp"},
      {"/elsewhere/shot.SGY", true, folder + "/LINE104.bmp"},
      {"/elsewhere/stack.segy", false, "/elsewhere/stack.bmp"},
      {"/elsewhere/x.su", false, "/elsewhere/x.bmp"},
      {"/elsewhere/x.Raw", false, "/elsewhere/x.bmp"},
      {folder + "/PICTURE.BMP", true, ""},
      {"/elsewhere/sudata", true, ""},
      {"/elsewhere/a.dat/notes", true, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    EXPECT_EQ(bmpofferedname(c.kept, data, c.dataopen), c.offered);
  }
}

}  // namespace
}  // namespace tarnell
