// SPDX-License-Identifier: GPL-3.0-or-later
// Files the viewer writes, under faults: every output goes through one
// replace-when-complete writer, so for each fault the table says what the
// target holds afterwards (its old bytes, unless the write succeeded) and
// what is left in its folder (nothing of ours). The sanitizer build runs
// these too.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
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

// Sorted because a folder is listed in no fixed order, while the tests compare whole lists. Hidden
// names count too, so a leftover temporary file whose name begins with .tarnell- shows up as an
// extra entry and fails the comparison.
std::vector<std::string> filesin(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Cuts at the last slash and drops it, so "/t/x/out.bmp" gives "/t/x". The path must contain a
// slash: without one the whole name comes back.
std::string folderof(const std::string& path) { return path.substr(0, path.rfind('/')); }

// More than one chunk of the writer's buffer, so that faults meet a write in
// the middle of the content.
const std::string kNew = std::string(200000, 'n') + "end";
// 12 bytes against the 200003 of kNew, so writing the new content over a file that holds this text
// makes the file grow and needs more room on the disk.
const std::string kOld = "old contents";

// A pid that no process has: a child that has ended and been reaped.
pid_t endedpid() {
  const pid_t child = ::fork();
  // _exit ends the child at once, without running the test program's exit handlers or flushing
  // output buffers copied from the parent.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// One row: the faults are armed together on one set of calls, so a row with two of them shuts the
// first way of writing and then breaks the way taken instead.
struct FaultCase {
  const char* name;
  std::vector<const char*> faults;  // call names that fail; "opentmp@folder" = only in the target's folder
  // The error given to the faults other than opentmp. The loop picks opentmp's own: EACCES for the
  // folder form, EOPNOTSUPP for the plain one, and that choice decides which way the writer turns.
  int err;
};

// Each row starts from a file with the old text, arms its faults, runs open, write and commit, and
// then looks at the disk. Commit must report failure wherever the fault struck, and the target and
// its folder must look as they did before.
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
    // Each name is copied into a std::string so that the comparisons below look at the text;
    // comparing the char pointers would compare addresses.
    for (std::string f : c.faults) {
      // Limited to the target's folder, so that a temporary file can still be made elsewhere and
      // the row gets as far as its second fault. The plain form below applies in any folder and
      // says that unnamed files are not supported, which leads to a named temporary.
      if (f == "opentmp@folder") calls.fail("opentmp", EACCES, -1, folder);
      else if (f == "opentmp") calls.fail("opentmp", EOPNOTSUPP);
      else calls.fail(f, c.err);
    }
    ReplaceFile w(&calls);
    // The results of open and write are not checked, because the row decides which step meets the
    // fault. What counts is that an earlier failure is not forgotten and commit still reports one.
    w.open(path);
    w.write(kNew);
    EXPECT_NE(w.commit(), 0);
    EXPECT_FALSE(w.reason().empty());
    EXPECT_EQ(readall(path), kOld);
    // The writer is still alive here, so commit itself has to clear away its temporary file when
    // it fails; leaving that to the destructor would fail this check.
    EXPECT_EQ(filesin(folder), std::vector<std::string>{"out.bmp"});
  }
}

// Walks through the ways the writer can make its content and expects the same result from each:
// the old bytes until commit, the new ones after it, nothing else in the folder. The ways differ
// in whether the target keeps its inode.
TEST(WritesUnderFaults, aWriteReplacesTheFileWhicheverWayTheContentIsMade) {
  struct Case {
    const char* name;
    // Arms the row's faults. It is a function of the folder because the folder is made afresh for
    // each row and is not known when the table is built.
    std::function<void(FaultyFileCalls&, const std::string& folder)> stage;
    bool sameinode;  // rewritten in place rather than replaced
  } cases[] = {
      {"an unnamed file beside the target", [](FaultyFileCalls&, const std::string&) {}, false},
      {"a named temporary where there are no unnamed files",
       [](FaultyFileCalls& c, const std::string&) { c.fail("opentmp", EOPNOTSUPP); }, false},
      {"a folder that takes no new file: made in the temporary folder, copied over",
       [](FaultyFileCalls& c, const std::string& folder) {
         // Both ways of making a file beside the target are shut: the unnamed file, and the named
         // one whose path begins with .tarnell-. The target's own name does not begin so, which
         // leaves it open to being written over.
         c.fail("opentmp", EACCES, -1, folder);
         c.fail("open", EACCES, -1, folder + "/.tarnell-");
       },
       true},
      {"a file system without space reservation",
       [](FaultyFileCalls& c, const std::string& folder) {
         // A full folder leads to the copy over the target just as a forbidden one does. As space
         // cannot be reserved either, the writer has to go by the free space it is told before it
         // starts copying.
         c.fail("opentmp", ENOSPC, -1, folder);
         c.fail("reserve", EOPNOTSUPP);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 300000 old bytes against 200003 new ones: a copy over the file that did not shorten it would
    // leave 99997 old bytes at the end, and the comparison with kNew after commit would fail.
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
    // The old file still exists while its replacement is made, so the two cannot share an inode
    // number. A changed number therefore shows a rename, an equal one a rewrite in place, and the
    // row says which is due.
    EXPECT_EQ(after.st_ino == before.st_ino, c.sameinode);
    EXPECT_EQ(filesin(folder), std::vector<std::string>{"out.pdf"});
  }
}

// Stages a folder that takes no new file: the content is made in the
// temporary folder and copied over the target.
void nofolderroom(FaultyFileCalls& calls, const std::string& folder) {
  calls.fail("opentmp", EACCES, -1, folder);
  calls.fail("open", EACCES, -1, folder + "/.tarnell-");
}

// The rows follow the course of the copy. The first three fail while room and size are being
// settled, so the old text must stand. The next two fail once bytes have gone over it, and the
// reason has to warn of that. In the last the bytes are all written and just the flush fails, so
// the new text is there though the result is an error.
TEST(WritesUnderFaults, theCopyOverTheFileMakesEveryCheckBeforeItsFirstByteAndSaysWhatAFailureLeft) {
  struct Case {
    const char* name;
    std::function<void(FaultyFileCalls&)> stage;
    const char* left;    // what the target holds afterwards: "old", "new" or "" (damaged)
    const char* reason;  // a part of the reason
  } cases[] = {
      {"no reservation and too little free space",
       [](FaultyFileCalls& c) {
         // Refused as unsupported, not as full, so the writer goes on to compare the free space.
         // The target has to grow from 12 to 200003 bytes, which 100000 free bytes cannot hold.
         c.fail("reserve", EOPNOTSUPP);
         c.freebytes = 100000;
       },
       "old", "not enough room on the disk"},
      {"the free space cannot be told",
       [](FaultyFileCalls& c) {
         // With neither a reservation nor a figure for the free space, nothing shows that the
         // content will fit, so the writer must give up before touching the target. The reason
         // then carries the system's text for ENOSYS.
         c.fail("reserve", EOPNOTSUPP);
         c.fail("freespace", ENOSYS);
       },
       "old", "Function not implemented"},
      {"the file's size cannot be set", [](FaultyFileCalls& c) { c.fail("truncate", EPERM); }, "old",
       "Operation not permitted"},
      {"an I/O error in the middle of the copy", [](FaultyFileCalls& c) { c.fail("write", EIO, 1, "", 2); }, "",
       "the file may now be incomplete"},
      {"setting the size after the copy fails", [](FaultyFileCalls& c) { c.fail("truncate", EIO, 1, "", 1); }, "",
       "the file may now be incomplete"},
      {"the flush to disk after the whole copy fails", [](FaultyFileCalls& c) { c.fail("fsync", EIO, 1, "", 1); },
       "new", "it may be complete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string old = kOld;  // shorter than the new content, which needs more room
    const std::string path = writetempfile(old, "out.png");
    FaultyFileCalls calls;
    // The folder's faults go in first and the row's are added to them, so each row is forced into
    // the copy over the target and meets its own fault on that way.
    nofolderroom(calls, folderof(path));
    c.stage(calls);
    ReplaceFile w(&calls);
    // Open and write must succeed here, unlike in the first test: the content goes to the
    // temporary folder, and the target is not written before commit. A row whose fault struck
    // earlier would not be testing the copy.
    ASSERT_EQ(w.open(path), 0) << w.reason();
    ASSERT_EQ(w.write(kNew), 0) << w.reason();
    EXPECT_NE(w.commit(), 0);
    EXPECT_NE(w.reason().find(c.reason), std::string::npos) << w.reason();
    // A row with an empty text gets no check of the content, as how much of the copy reached the
    // file is not laid down; there the warning in the reason is what is tested.
    if (std::strcmp(c.left, "old") == 0) {
      EXPECT_TRUE(readall(path) == old) << "untouched";
    } else if (std::strcmp(c.left, "new") == 0) {
      EXPECT_TRUE(readall(path) == kNew) << "written whole";
    }
    EXPECT_EQ(filesin(folderof(path)), std::vector<std::string>{"out.png"});
  }
}

// The temporary folder, missing or full, is named when it is where the new
// content had to go.
TEST(WritesUnderFaults, aFailureInTheTemporaryFolderNamesThatFolder) {
  const std::string folder = tempfolder();
  struct Case {
    const char* name;
    std::string tmpdir;
    const char* fault;  // a call that fails with ENOSPC, or ""
    // For the missing folder no fault is staged: ENOENT comes from the real system, as the folder
    // "none" is not made.
    int err;
  } cases[] = {
      {"missing", folder + "/none", "", ENOENT},
      {"full", folder, "write", ENOSPC},
  };
  const char* saved = std::getenv("TMPDIR");
  // A copy, because setenv may invalidate the pointer that getenv returned. From here on the
  // pointer just tells whether the variable was set at all.
  const std::string keep = saved ? saved : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writetempfile(kOld, "out.csv");
    FaultyFileCalls calls;
    nofolderroom(calls, folderof(path));
    if (*c.fault) calls.fail(c.fault, ENOSPC);
    ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
    std::string reason;
    // The target's folder takes no new file, so the content has to go to TMPDIR. That is why an
    // unlimited fault on write strikes in the temporary folder and not on the target.
    const int err = replacefile(path, kNew, &reason, &calls);
    // TMPDIR belongs to the whole process, so it is put back straight after the call. A variable
    // that was not set is removed again, since an empty value is not the same as none.
    if (saved) ::setenv("TMPDIR", keep.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_EQ(err, c.err);
    EXPECT_NE(reason.find("temporary folder " + c.tmpdir + "/"), std::string::npos) << reason;
    EXPECT_EQ(readall(path), kOld);
  }
}

// Each row makes an awkward target and returns its path, and the writer must refuse it with the
// exact error. The names in the folder must be the same afterwards, and a regular file among the
// targets must keep its bytes.
TEST(WritesUnderFaults, targetsThatMustNotBeWrittenAreRefusedUntouched) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& folder)> make;  // the path to write
    int err;
  } cases[] = {
      {"a write-protected file",
       [](const std::string& f) {
         // The temporary stream is closed at the end of this statement, so the text is on file
         // before the mode changes. The refusal is expected from root as well, whom mode 0444 does
         // not stop from opening the file, so it cannot rest on a failed open alone.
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
         // a.bmp names b.bmp and b.bmp names a.bmp, so following them leads round in a circle. The
         // writer has to give up with ELOOP and leave both links in place.
         return f + "/a.bmp";
       },
       ELOOP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = tempfolder();
    const std::string path = c.make(folder);
    // Listed after make has run, so that what the row itself put there belongs to the expected
    // state.
    const std::vector<std::string> listed = filesin(folder);
    std::string reason;
    EXPECT_EQ(replacefile(path, kNew, &reason), c.err);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(filesin(folder), listed);
    // With an error code the question is answered by false where it cannot be settled; the form
    // without one would throw on the circle of links. Of these rows just the write-protected file
    // is regular and has its text compared.
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
      EXPECT_EQ(readall(path), kOld);
    }
  }
}

// The program's data files must not be overwritten by its own output. The test reaches one data
// file by several names and another that was closed earlier, first with the main file's handle
// open and then after closing it, and expects the same refusal each time.
TEST(WritesUnderFaults, everyDataFileOpenedIsRefusedWhateverNameReachesItOpenOrClosed) {
  const std::string data = writetempfile(kOld, "LINE104.DAT");
  const std::string folder = folderof(data);
  // The hard link shares the file's inode and has no path text to follow, soft.bmp takes one step
  // to the data file and softer.ini two. Comparing path names as text would miss all three.
  ASSERT_EQ(::link(data.c_str(), (folder + "/hard.bmp").c_str()), 0);
  ASSERT_EQ(::symlink("LINE104.DAT", (folder + "/soft.bmp").c_str()), 0);
  ASSERT_EQ(::symlink("soft.bmp", (folder + "/softer.ini").c_str()), 0);
  const std::string other = writetempfile(kOld, "earlier.dat");  // opened and closed before
  const int32_t first = lopen(other, kOpenReadShared);
  ASSERT_GT(first, 0);
  // Closing the handle must not make the writer forget the file, so this one is refused in both
  // passes of the loop below.
  lclose(first);
  const int32_t handle = lopen(data, kOpenReadShared);
  ASSERT_GT(handle, 0);
  const std::vector<std::string> names = {data,
                                          folder + "/./LINE104.DAT",
                                          folder + "/../" + fs::path(folder).filename().string() + "/LINE104.DAT",
                                          folder + "/hard.bmp",
                                          folder + "/soft.bmp",
                                          folder + "/softer.ini",
                                          other};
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

// Data files stay protected after they are closed, but a deleted one may pass its inode number on
// to a new file. That new file must not be mistaken for the old one, so the number alone cannot be
// what identifies a data file. The test makes files until one gets the number, and skips if none
// does.
TEST(WritesUnderFaults, aNewFileUnderTheInodeNumberOfADeletedDataFileIsWritten) {
  const std::string folder = tempfolder();
  const std::string data = folder + "/gone.dat";
  std::ofstream(data) << kOld;
  struct stat st;
  ASSERT_EQ(::stat(data.c_str(), &st), 0);
  // Kept apart because the loop below fills st again for each new file.
  const ino_t ino = st.st_ino;
  const int32_t h = lopen(data, kOpenReadShared);
  ASSERT_GT(h, 0);
  lclose(h);
  ASSERT_EQ(::unlink(data.c_str()), 0);
  std::string reused;
  // The files that miss stay in place, so their numbers remain taken and each further try gets a
  // different one. The loop stops at the first match, or after 200 files.
  for (int i = 0; i < 200 && reused.empty(); ++i) {
    const std::string name = folder + "/f" + std::to_string(i);
    std::ofstream(name) << kOld;
    if (::stat(name.c_str(), &st) == 0 && st.st_ino == ino) reused = name;
  }
  if (reused.empty()) GTEST_SKIP() << "this file system gave the deleted file's inode number to no new file";
  std::string reason;
  EXPECT_EQ(replacefile(reused, kNew, &reason), 0) << reason;
}

// Writes through links and under long names, and compares the mode bits before and after. A
// replacement is a new file to the system, so the old mode has to be carried over on purpose, and
// the rename has to fall on the file the link names and not on the link.
TEST(WritesUnderFaults, aReplacedFileKeepsItsLinkAndModeAndAnyNameTheSystemTakes) {
  const std::string folder = tempfolder();
  const std::string real = folder + "/real.bmp";
  std::ofstream(real) << kOld;
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("real.bmp", (folder + "/link.bmp").c_str()), 0);
  ASSERT_EQ(replacefile(folder + "/link.bmp", kNew), 0);
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report a regular file even if the
  // link were still there.
  ASSERT_EQ(::lstat((folder + "/link.bmp").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(readall(real), kNew) << "and the file it names is replaced";
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The mask 07777 drops the bits that tell the kind of file and leaves the permissions with the
  // set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  // A link to a file that does not exist yet makes that file.
  ASSERT_EQ(::symlink("later.png", (folder + "/dangling.png").c_str()), 0);
  ASSERT_EQ(replacefile(folder + "/dangling.png", "png"), 0);
  EXPECT_EQ(readall(folder + "/later.png"), "png");

  // The longest names the system accepts, old and new.
  for (size_t len : {245u, 255u}) {
    // The four characters of ".pdf" make up the full length. At 255, the usual limit for one name,
    // nothing can be added, so a temporary name built by lengthening the target's would be refused
    // by the system.
    const std::string name = folder + "/" + std::string(len - 4, 'x') + ".pdf";
    // The first round makes the file and the second replaces it, so both ways are tried at each
    // length.
    for (const char* content : {"first", "second"}) {
      std::string reason;
      EXPECT_EQ(replacefile(name, content, &reason), 0) << len << " " << reason;
      EXPECT_EQ(readall(name), content) << len;
    }
  }
  // The mask can be read just by setting it, so it is set to 0 for a moment and put back by the
  // next call.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ASSERT_EQ(::stat((folder + "/later.png").c_str(), &st), 0);
  // With a mask of 022, for example, 0666 becomes 0644. The file looked at is the one made through
  // the dangling link above.
  EXPECT_EQ(st.st_mode & 07777, 0666u & ~mask) << "a new file gets the usual permissions";
}

// A child process writes all the content and is killed before commit, so the target must be
// untouched. An unnamed file vanishes with its last descriptor; a named temporary stays behind,
// and the next write to the same folder has to sweep it away.
TEST(WritesUnderFaults, aWriterKilledMidwayLeavesNothingAndOnlyTheEndedWritersNamesAreSwept) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed file" : "named temporary");
    const std::string path = writetempfile(kOld, "Tarnell.ini");
    const std::string folder = folderof(path);
    const pid_t child = ::fork();
    // The child never returns to the test code: SIGKILL ends it inside this block, before commit
    // and without destructors, as a real crash would.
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
    // Makes sure that the child died by the signal. Had it exited some other way, the checks below
    // would say nothing about a killed writer.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(readall(path), kOld);
    const std::vector<std::string> left = filesin(folder);
    EXPECT_EQ(left.size(), unnamed ? 1u : 2u) << "only a named temporary outlives its maker";

    // The killed writer's file goes with the next write.
    ASSERT_EQ(replacefile(path, "new"), 0);
    EXPECT_EQ(filesin(folder), std::vector<std::string>{"Tarnell.ini"});
  }
}

// A temporary file is removed only when its writer is provably gone: a living
// writer holds a lock on it (from whichever process or container: its pid
// says nothing here), and a file that takes no lock goes after a day.
TEST(WritesUnderFaults, theSweepRemovesOnlyTemporaryFilesWhoseWriterIsProvablyGone) {
  // The rows show that a pid decides nothing: the file carrying the pid of an ended process stays
  // because it is fresh, and the one carrying this test's own living pid goes because it is two
  // days old.
  struct Case {
    const char* name;
    // Two shapes of name count as ours: twelve characters, where the lock decides, and a pid with
    // six letters, from an older writer that took no lock, where the age decides.
    // ".tarnell-notours.tmp" has neither shape and stays however old it is.
    std::string file;
    bool locked;  // a living writer holds its lock
    int days;     // its age
    bool removed;
  } cases[] = {
      {"a living writer's, locked", ".tarnell-abcdefghij01.tmp", true, 0, false},
      {"a living writer's, locked for days", ".tarnell-abcdefghij02.tmp", true, 3, false},
      {"a gone writer's: its lock is free", ".tarnell-abcdefghij03.tmp", false, 0, true},
      {"an older writer's of a pid not seen here, today", ".tarnell-" + std::to_string(endedpid()) + "-ghijkl.tmp",
       false, 0, false},
      {"an older writer's of two days ago", ".tarnell-" + std::to_string(::getpid()) + "-mnopqr.tmp", false, 2, true},
      {"not one of ours", ".tarnell-notours.tmp", false, 2, false},
  };
  const std::string path = writetempfile(kOld, "batch.pdf");
  const std::string folder = folderof(path);
  int ready[2], done[2];  // the writer tells it holds its locks; it is told to end
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  std::vector<std::string> locked;
  for (const Case& c : cases) {
    const std::string name = folder + "/" + c.file;
    std::ofstream(name) << "content";
    // The extra minute keeps the time clearly in the past: 0 days gives 60 seconds ago, 2 days
    // gives 172860 seconds ago, well beyond the limit of one day.
    const time_t when = ::time(nullptr) - c.days * 86400 - 60;
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    // Set after the content is written and the stream closed, because writing would bring the time
    // of change back to now.
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    if (c.locked) locked.push_back(name);
  }
  // The living writer: another process, holding its locks until told.
  const pid_t writer = ::fork();
  if (writer == 0) {
    for (const std::string& name : locked) {
      const int fd = ::open(name.c_str(), O_RDONLY);
      // A descriptor open for reading is enough for flock. The descriptors are not closed in the
      // loop, as closing one would free its lock; they last until the child ends.
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    }
    char c = 0;
    // The child reports after it has taken all its locks, and then waits in read, keeping them
    // until the parent writes its byte.
    if (::write(ready[1], "r", 1) != 1 || ::read(done[0], &c, 1) < 0) ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  // Waits for the child's byte. Without this the write below could sweep the folder before the
  // locks are taken, and the living writer's files would look abandoned.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The sweep is part of an ordinary write to a target in the same folder; there is no separate
  // call for it.
  ASSERT_EQ(replacefile(path, kNew), 0);
  ASSERT_EQ(::write(done[1], "q", 1), 1);
  ::waitpid(writer, nullptr, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(!fs::exists(folder + "/" + c.file), c.removed);
  }
}

// A user id no account has, for files of "another user" (made by root with
// chown, so no account is needed).
uid_t unuseduid(uid_t from = 54321) {
  // Counts upwards until an id has no account. A caller that needs a second id passes the first
  // plus one, so that the two cannot be the same.
  uid_t uid = from;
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
    // A relative link is resolved from the folder it stands in, so "../private/made" leads from
    // shared to its neighbour private. The file "made" does not exist beforehand, which makes a
    // link to it one to nothing.
    const char* to;      // what the link names, from the folder
    // 0 means that the link is followed and the write succeeds; otherwise the exact error of the
    // refusal.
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
    // The mode is set by chmod because mkdir's is cut down by the process's umask, which could
    // take away the write permission for all that makes the folder a shared one.
    ASSERT_EQ(::chmod(shared.c_str(), c.foldermode), 0);
    if (c.folderofother) {
      ASSERT_EQ(::chown(shared.c_str(), other, other), 0);
    }
    std::ofstream(priv + "/precious") << kOld;
    const std::string link = shared + "/out.png";
    ASSERT_EQ(::symlink(c.to, link.c_str()), 0);
    if (c.linkofother) {
      // lchown changes the owner of the link itself; chown would follow it to the private file, or
      // fail where the link names nothing.
      ASSERT_EQ(::lchown(link.c_str(), other, other), 0);
    }
    // A chain reaching the shared folder's link from a folder of the writer's own.
    ASSERT_EQ(::symlink("shared/out.png", (base + "/mine.png").c_str()), 0);
    // Both names must give the same result. In the chain the first link is the writer's own and
    // stands outside the shared folder, so the rule has to be applied to each link on the way and
    // not just to the first.
    for (const std::string& name : {link, base + "/mine.png"}) {
      SCOPED_TRACE(name);
      std::string reason;
      EXPECT_EQ(replacefile(name, kNew, &reason), c.err) << reason;
      const bool followed = c.err == 0;
      // "precious" holds the new text just when the link was followed and names it. Where the link
      // leads to "made" instead, "precious" keeps its old text and the next line expects the new
      // file to exist.
      EXPECT_EQ(readall(priv + "/precious"), followed && std::strcmp(c.to, "../private/precious") == 0 ? kNew : kOld);
      EXPECT_EQ(fs::exists(priv + "/made"), followed && std::strcmp(c.to, "../private/made") == 0);
      if (!followed) {
        EXPECT_NE(reason.find("shared folder"), std::string::npos) << reason;
      }
      // Puts the private folder back as it was, since a followed link has changed it and the
      // second name must start from the same state.
      std::ofstream(priv + "/precious") << kOld;
      fs::remove(priv + "/made");
    }
  }
}

// Runs body as another user (an id no account has) in a child process; the
// child's exit status is body's result.
int asotheruser(uid_t uid, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The groups and the group id go first: once setuid has given up root, the process may no
    // longer change them. Status 126 tells that the switch failed before body ran.
    if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(126);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // An exit status carries 8 bits, enough for the error numbers that the callers return. A child
  // ended by a signal gives -1, so a crash cannot pass for the success value 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// In a sticky folder a user may not rename a file over one that belongs to somebody else, although
// mode 0666 lets that user write into it. The writer therefore has to rewrite the file in place,
// which the unchanged inode and owner show.
TEST(WritesInASharedFolder, aWritableFileOfAnotherUserIsWrittenOverAndKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of other users are made with chown, which needs root";
  const uid_t owner = unuseduid(), writer = unuseduid(owner + 1);
  const std::string base = tempfolder();
  // The writing user is neither the owner nor in the group of this folder, and needs the search
  // permission for others to reach the shared folder inside it.
  ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
  const std::string shared = base + "/shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string path = shared + "/Tarnell.ini";
  std::ofstream(path) << kOld;
  ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  struct stat before, after;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  EXPECT_EQ(asotheruser(writer, [&] { return replacefile(path, kNew); }), 0);
  EXPECT_EQ(readall(path), kNew);
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, owner);
  EXPECT_EQ(filesin(shared), std::vector<std::string>{"Tarnell.ini"});
}

// The bytes of an access ACL (the system's xattr form): the owner rw-, the
// user uid r--, the owning group r--, the mask r--, others ---.
std::string aclbytes(uid_t uid) {
  std::string b;
  // Appends the lowest n bytes of v, the least significant first, so put(2, 4) adds 02 00 00 00.
  auto put = [&b](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put(2, 4);  // the version
  // Each entry is a tag, the permission bits and an id, with all bits set where the tag needs no
  // id. At 2 + 2 + 4 bytes each, five entries and the version make 44 bytes. The tags stand in
  // rising order, which the system requires, and a named user makes the mask entry compulsory.
  const uint32_t entries[][3] = {
      {0x01, 6, 0xffffffffu}, {0x02, 4, uid}, {0x04, 4, 0xffffffffu}, {0x10, 4, 0xffffffffu}, {0x20, 0, 0xffffffffu}};
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    put(e[2], 4);
  }
  return b;
}

std::string xattr(const std::string& path, const char* name) {
  std::string v(4096, '\0');
  const ssize_t n = ::getxattr(path.c_str(), name, v.data(), v.size());
  // An empty result stands for an attribute that is missing or cannot be read, one longer than
  // 4096 bytes included.
  return n < 0 ? std::string() : v.substr(0, static_cast<size_t>(n));
}

// Gives a file an owner, a mode, an attribute and an ACL, replaces it, and expects to find them
// all again. It then covers two special cases: a folder whose default ACL would rub off on new
// files, and a file with two names.
TEST(WritesUnderFaults, aReplacedFileKeepsItsOwnerGroupAttributesAclAndEveryName) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user is made with chown, which needs root";
  const uid_t other = unuseduid();
  const std::string folder = tempfolder();
  const std::string path = folder + "/view.pdf";
  std::ofstream(path) << kOld;
  ASSERT_EQ(::chown(path.c_str(), other, other), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The ACL agrees with mode 0640: rw- for the owner, r-- as the mask, which is what the group
  // bits show when there is an ACL, and nothing for others. So the checks of the mode and of the
  // ACL can both hold.
  const std::string acl = aclbytes(other + 1);
  if (::setxattr(path.c_str(), "user.origin", "survey 7", 8, 0) != 0 ||
      ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no extended attributes or ACLs: " << std::strerror(errno);
  {
    ReplaceFile w;
    ASSERT_EQ(w.open(path), 0) << w.reason();
    ASSERT_EQ(w.write(kNew), 0);
    ASSERT_EQ(w.commit(), 0) << w.reason();
    // An empty note means that nothing of the old file's had to be given up.
    EXPECT_EQ(w.note(), "");
  }
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, other);
  EXPECT_EQ(st.st_gid, other);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(xattr(path, "user.origin"), "survey 7");
  EXPECT_EQ(xattr(path, "system.posix_acl_access"), acl);
  EXPECT_TRUE(readall(path) == kNew);

  // A file without an ACL gets none from its folder's default ACL.
  const std::string plain = folder + "/plain.pdf";
  std::ofstream(plain) << kOld;
  // From now on the system gives each new file in this folder an ACL derived from this default. A
  // replacement made here would pick it up, so the writer has to take it off again where the old
  // file had none.
  ASSERT_EQ(::setxattr(folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  ASSERT_EQ(replacefile(plain, kNew), 0);
  EXPECT_EQ(xattr(plain, "system.posix_acl_access"), "");

  // Every name of a file with several reads the new content: it is written over.
  const std::string other_name = folder + "/same.pdf";
  // A second name for the same inode. A rename would give the new content to one name and leave
  // the old content under the other, so the file must be written over in place.
  ASSERT_EQ(::link(path.c_str(), other_name.c_str()), 0);
  std::string reason;
  ASSERT_EQ(replacefile(path, "third", &reason), 0) << reason;
  EXPECT_EQ(readall(other_name), "third");
  struct stat a, b;
  ASSERT_EQ(::stat(path.c_str(), &a), 0);
  ASSERT_EQ(::stat(other_name.c_str(), &b), 0);
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(a.st_uid, other);
  EXPECT_EQ(filesin(folder), (std::vector<std::string>{"plain.pdf", "same.pdf", "view.pdf"}));
}

// In a folder open to all and not sticky the writer may replace another user's file, but without
// root it cannot hand the new one to the old owner. The write succeeds all the same, and the note
// has to tell of the change.
TEST(WritesUnderFaults, aFileWhoseOwnerCannotBeKeptSaysSo) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of other users are made with chown, which needs root";
  const uid_t owner = unuseduid(), writer = unuseduid(owner + 1);
  const std::string folder = tempfolder();
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);  // writable by all, not sticky
  const std::string path = folder + "/out.csv";
  std::ofstream(path) << kOld;
  ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // Carries the note back from the child, whose memory is its own: a string set there would not
  // change in the parent. It is made beforehand with mode 0666 so that the other user can write to
  // it.
  const std::string said = folder + "/note";
  std::ofstream(said) << "";
  ASSERT_EQ(::chmod(said.c_str(), 0666), 0);
  EXPECT_EQ(asotheruser(writer,
                        [&] {
                          std::string note;
                          const int err = replacefile(path, kNew, nullptr, nullptr, &note);
                          std::ofstream(said) << note;
                          return err;
                        }),
            0);
  EXPECT_EQ(readall(said), "The file now belongs to you and your group: its owner and group could not be kept.");
  EXPECT_TRUE(readall(path) == kNew);
}

// A small file system of its own (needs the power to mount).
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& options) : folder_(tempfolder()) {
    // A failed mount is remembered rather than reported, and leaves its error in errno for the
    // message of the test that skips.
    mounted_ = ::mount("tarnell-test", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the file system out of the folder at once, even if something in it is still
    // in use. Nothing is unmounted if the mount failed.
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
    // The disk holds 1048576 bytes. The new 900000 would fit alone, but not beside the old 300000,
    // as together they make 1200000. Running out of room while writing the content must end in
    // ENOSPC with the old file whole.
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
    // Both inodes are taken, so no second file can be made on this disk, not even for a moment.
    // The content is made in the temporary folder and written over the target, which needs no new
    // inode.
    EXPECT_EQ(replacefile(path, "new settings", &reason), 0) << reason;
    EXPECT_EQ(readall(path), "new settings");
    // Without a reservation the free space is asked before the first byte
    // is written over the file: content that does not fit leaves it whole.
    FaultyFileCalls calls;
    calls.fail("reserve", EOPNOTSUPP);
    // 1200000 bytes are more than the whole disk of 1048576 can hold, so the question about free
    // space must stop the copy while "new settings" is still intact.
    EXPECT_EQ(replacefile(path, std::string(1200000, 'n'), &reason, &calls), ENOSPC);
    EXPECT_NE(reason.find("not enough room"), std::string::npos) << reason;
    EXPECT_EQ(readall(path), "new settings");
  }
}

// Checks the name put forward for saving a picture. With a data file open, a kept name that is
// that file or has a data file's ending gives way to the open file's name with .bmp; with none
// open, the kept name just changes its ending, as from stack.segy to stack.bmp.
TEST(SaveBmpName, theDialogNeverOffersTheDataFileOrADataFileName) {
  const std::string data = writetempfile("x", "LINE104.DAT");
  const std::string folder = folderof(data);
  struct Case {
    // The rows mix cases, as in .SGY and .Raw, because the ending counts in either case. It is
    // taken from the last part of the path: "sudata" has no dot, and in "a.dat/notes" the ending
    // belongs to a folder, so both names stay.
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
