// The one way the program writes a file: replace-when-complete.
//
// Contract:
// - Nothing here throws. Every call returns 0 or a POSIX errno; the first
//   error sticks, and reason() tells it in a sentence for the user.
// - Until commit() returns 0 the target is untouched, byte for byte; the
//   one exception is the copy over the target below, where it is untouched
//   until commit. The new content goes to a file of its own and takes the
//   target's place in one rename only when every write and the flush to disk
//   succeeded. A failure, an abandon() or the destructor of an uncommitted
//   writer removes what was made and leaves the target as it was.
// - The new content is an unnamed file (O_TMPFILE) in the target's folder,
//   which cannot outlive the process; it is linked to a short name only for
//   the rename, so a target name of any length the system accepts works.
//   Where the file system has no unnamed files, a named one is used,
//   ".tarnell-XXXXXXXXXXXX.tmp". Its writer holds an exclusive lock on it
//   (flock) for as long as the name exists, and every write removes such
//   names in its folder whose lock it can take: their writer is gone, in
//   whichever process, pid namespace or container it ran. A name of an older
//   writer, which takes no lock (".tarnell-PID-XXXXXX.tmp"), or one on a file
//   system without locks, is removed only when it is older than a day.
// - A replaced file keeps its owner and group where the writer may set them
//   (root can; another user keeps the group when a member of it), and its
//   extended attributes, ACLs (system.posix_acl_access) included; an
//   attribute the file system or the writer's rights refuse is left out, and
//   note() names its namespace.
// - The copy over the target: where the target cannot be replaced by another
//   file, the complete new content is made and checked first and then copied
//   over it in one pass, every write checked, at commit. That is so for a
//   folder that takes no new file (no write permission, no free inode) while
//   the target itself is writable (the content is then made in the
//   temporary folder, $TMPDIR else /tmp, and a failure there names that
//   folder); for a file with more than one name (hard links), so that every
//   name reads the new content; and, in a shared sticky folder, for a
//   writable file of another user, which only its owner may replace. Before
//   the first byte is copied every check has passed: the content is whole,
//   room for it is reserved (where the file system reserves nothing, its
//   free space must hold it) and the file's size can be set; a failure up to
//   there leaves the target untouched. A failure or a kill during the copy
//   can leave the target damaged: the only case in which the old content is
//   not kept, and the reason says whether the file may be incomplete, or
//   whole but perhaps not all on the disk.
// - The target is the file a symbolic link names (the link stays), and a
//   link to nothing makes the file it names; but in a shared folder (sticky,
//   as /tmp) a link whose owner is neither the folder's owner nor the writing
//   user, or any link there that names nothing, is not followed (EACCES), so
//   no other user can choose the file that is written. A replaced file keeps
//   its permission bits, a new one gets 0666 less the umask. A target
//   without any write permission bit is not writable (EACCES), whoever runs
//   the program; a folder is EISDIR; anything else
//   that is not a regular file (a FIFO, a device) is refused with ENODEV
//   without opening it, so nothing can block; a data file the program has
//   opened since it started, open now or closed since (by device and inode,
//   whatever the spelling or link), is refused with EBUSY.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnell {

class FileCalls;

class ReplaceFile {
 public:
  // calls: the system calls (a test makes them fail); null = the system's.
  explicit ReplaceFile(FileCalls* calls = nullptr);
  ReplaceFile(const ReplaceFile&) = delete;
  ReplaceFile& operator=(const ReplaceFile&) = delete;
  // Abandons an uncommitted replacement; never reports.
  ~ReplaceFile();

  // Begins replacing path (a new file when there is none); 0 or errno.
  int open(const std::string& path);
  // Appends bytes to the new content; 0 or the first error.
  int write(const void* data, size_t n);
  int write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
  // Puts the new content in place of the target; 0 or the first error.
  int commit();
  // Drops the new content; the target stays as it was.
  void abandon();

  bool isopen() const { return fd_ >= 0; }
  int error() const { return error_; }
  // Why the write failed, in words ("" while there is no error).
  const std::string& reason() const { return reason_; }
  // The file that is replaced (a link's destination).
  const std::string& target() const { return target_; }
  // What a committed replacement could not keep of the old file, in words
  // ("" when it kept everything): its owner, or extended attributes.
  const std::string& note() const { return note_; }

 private:
  int fail(int err, std::string reason = {});
  int failcontent(int err);
  int makeroom(int out, std::string* why);
  void keepowner();
  void keepattributes();
  int flush();
  int makecontent(const std::string& folder, int perm);
  int copyover();

  FileCalls* calls_;
  std::string target_;
  std::string named_;               // the named file holding the content, if it has a name
  std::string buffer_;              // bytes not yet written
  long long size_ = 0;              // bytes written to fd_
  int fd_ = -1;                     // the new content
  int lockfd_ = -1;                 // holds the lock on the named content after fd_ is closed
  int perm_ = 0;                    // permission bits the result gets
  unsigned owner_ = 0, group_ = 0;  // the replaced file's
  bool inplace_ = false;            // the content is to be copied over the target, not put in its place
  bool intemp_ = false;             // the content is in the temporary folder
  bool exists_ = false;             // the target is an existing regular file
  int error_ = 0;
  std::string reason_;
  std::string note_;
};

// Writes bytes to path as one replace-when-complete write; 0 or errno, with
// the reason in words when reason is given, and after a success what could
// not be kept of the old file (note()) when note is given.
int replacefile(const std::string& path, std::string_view bytes, std::string* reason = nullptr,
                FileCalls* calls = nullptr, std::string* note = nullptr);

// Whether path names a data file the program has opened since it started,
// open now or closed since (by device and inode, whatever the spelling or link).
bool isdatafile(const std::string& path);
// Whether a and b name one file (the same device and inode); false when
// either names nothing.
bool samefile(const std::string& a, const std::string& b);

}  // namespace tarnell
