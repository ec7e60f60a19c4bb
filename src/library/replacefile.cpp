#include "library/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>

#include "library/filecalls.h"
#include "library/lowfile.h"

namespace tarnell {

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr const char* kTempPrefix = ".tarnell-";
constexpr const char* kTempSuffix = ".tmp";

// The folder part of a path, with its trailing slash ("" for a bare name).
std::string folderof(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A link planted in a shared folder (sticky, as /tmp): one whose owner is
// neither the folder's owner nor the writing user. Followed, it would let
// another user choose which file is replaced.
bool plantedlink(const struct stat& link, const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && link.st_uid != folder.st_uid && link.st_uid != ::geteuid();
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link, or names nothing yet); empty with errno set and why in words when
// the chain never ends or must not be followed: a link planted in a shared
// folder, or one there that names nothing (following it would make a file
// wherever it points).
std::string resolvelinks(std::string path, std::string* why) {
  bool shared = false;  // a link of the chain lies in a sticky folder
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st, dir;
    if (::lstat(path.c_str(), &st) != 0) {
      if (!shared || (errno != ENOENT && errno != ENOTDIR)) return path;
      *why = "That is a link in a shared folder to a file that does not exist; it is not followed.";
      errno = EACCES;
      return {};
    }
    if (!S_ISLNK(st.st_mode)) return path;
    const std::string folder = folderof(path);
    if (::stat(folder.empty() ? "." : folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0) {
      shared = true;
      if (plantedlink(st, dir)) {
        *why = "That is a link another user made in a shared folder; it is not followed.";
        errno = EACCES;
        return {};
      }
    }
    std::string text(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<size_t>(n) >= text.size()) return path;
    text.resize(static_cast<size_t>(n));
    path = text[0] == '/' ? text : folder + text;
  }
  errno = ELOOP;
  return {};
}

// A fresh short name for a file of ours in folder: ".tarnell-XXXXXXXXXXXX.tmp".
// Its writer holds an exclusive lock on it while it lives.
std::string tempname(const std::string& folder) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  std::string name = folder + kTempPrefix;
  for (int i = 0; i < 12; ++i) name += kChars[rd() % (sizeof kChars - 1)];
  return name + kTempSuffix;
}

// What kind of name of ours name is: 1 = a locked writer's (".tarnell-" and
// twelve letters or digits), 2 = an older writer's, which takes no lock
// (".tarnell-PID-XXXXXX.tmp"), 0 = none of ours.
int tempkind(const std::string& name) {
  const size_t plen = std::strlen(kTempPrefix), slen = std::strlen(kTempSuffix);
  if (name.size() < plen + slen + 8 || name.compare(0, plen, kTempPrefix) != 0 ||
      name.compare(name.size() - slen, slen, kTempSuffix) != 0)
    return 0;
  const std::string middle = name.substr(plen, name.size() - plen - slen);
  auto all = [](const std::string& t, auto ok) { return !t.empty() && std::all_of(t.begin(), t.end(), ok); };
  auto alnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  if (middle.size() == 12 && all(middle, alnum)) return 1;
  const size_t dash = middle.find('-');
  if (dash == std::string::npos || middle.size() - dash - 1 != 6) return 0;
  const bool pid = all(middle.substr(0, dash), [](char c) { return c >= '0' && c <= '9'; });
  return pid && all(middle.substr(dash + 1), alnum) ? 2 : 0;
}

// Whether a lock failed because the file system has no locks at all (as
// against one that another holds).
bool nolocks(int err) { return err == ENOLCK || err == EOPNOTSUPP || err == ENOSYS || err == EINVAL; }

// Takes the writer's lock on the file it just made as name; false when the
// name was taken away in between (a sweep found it before the lock: the
// file is another write's to remove). A file system without locks leaves
// the file lockless, and so kept by the sweeps for a day.
bool holdlock(int fd, const std::string& name) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return nolocks(errno);
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Removes the temporary files in folder whose writers are provably gone: a
// file whose lock this process can take has no living writer (a living one
// holds it, in whichever process or container it runs); a file that takes
// no lock (an older writer's, or on a file system without locks) goes only
// when it is older than a day.
void sweep(FileCalls& calls, const std::string& folder) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  const time_t dayago = ::time(nullptr) - 24 * 60 * 60;
  while (const dirent* e = ::readdir(d)) {
    const int kind = tempkind(e->d_name);
    if (kind == 0) continue;
    const std::string name = folder + e->d_name;
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st, named;
    bool stale = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      const bool old = st.st_mtime < dayago;
      if (kind == 2) stale = old;
      else if (::flock(fd, LOCK_EX | LOCK_NB) == 0) stale = true;
      else stale = nolocks(errno) && old;
      // Still the file looked at, not one made since under the name.
      stale = stale && ::lstat(name.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino;
    }
    if (stale) calls.unlink(name);
    ::close(fd);  // the lock, if taken, is held until the name is gone
  }
  ::closedir(d);
}

// Whether an error making a file in a folder says that the folder takes no
// new file there (as opposed to a fault of the file system).
bool noroom(int err) { return err == EACCES || err == EPERM || err == ENOSPC || err == EDQUOT || err == EROFS; }

// Whether an O_TMPFILE open failed because the file system has no unnamed files.
bool nounnamed(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// The permission bits of a newly made file. The umask is read from the
// process's status where it is told, since setting it to read it would hold
// a wrong mask for a moment for every thread.
int newfileperm() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, 6, "Umask:") == 0) return static_cast<int>(0666 & ~std::strtol(line.c_str() + 6, nullptr, 8));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<int>(0666 & ~mask);
}

// The temporary folder, with its trailing slash.
std::string tempfolder() {
  const char* t = std::getenv("TMPDIR");
  std::string folder = t && *t ? t : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

// Writes all of n bytes; 0 or errno.
int writeall(FileCalls& calls, int fd, const char* p, size_t n) {
  while (n > 0) {
    const long put = calls.write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return 0;
}

}  // namespace

ReplaceFile::ReplaceFile(FileCalls* calls) : calls_(calls ? calls : &posixfilecalls()) {}

ReplaceFile::~ReplaceFile() { abandon(); }

void ReplaceFile::abandon() {
  if (fd_ >= 0) calls_->close(fd_);  // an unnamed file vanishes with its descriptor
  fd_ = -1;
  if (!named_.empty()) calls_->unlink(named_);
  named_.clear();
  if (lockfd_ >= 0) ::close(lockfd_);
  lockfd_ = -1;
  buffer_.clear();
}

int ReplaceFile::fail(int err, std::string reason) {
  if (error_ == 0) {
    error_ = err != 0 ? err : EIO;
    reason_ = reason.empty() ? std::string(std::strerror(error_)) : std::move(reason);
  }
  abandon();
  return error_;
}

int ReplaceFile::open(const std::string& path) {
  abandon();
  error_ = 0;
  reason_.clear();
  note_.clear();
  size_ = 0;
  inplace_ = exists_ = intemp_ = false;
  if (path.empty()) return fail(ENOENT);
  std::string why;
  target_ = resolvelinks(path, &why);
  if (target_.empty()) return fail(errno, why);
  int perm = 0;
  const int kind = calls_->kind(target_, &perm);
  if (kind < 0) return fail(errno);
  if (kind == 2) return fail(EISDIR);
  // A FIFO or a device is never opened: the open alone could wait for ever.
  if (kind == 3) return fail(ENODEV, "That is not a regular file.");
  const std::string folder = folderof(target_);
  if (target_.size() == folder.size()) return fail(EISDIR);
  exists_ = kind == 1;
  if (exists_) {
    if (isdatafile(target_)) return fail(EBUSY, "That is a data file the program has opened.");
    // Write-protected means not writable, even for a user whom the system
    // would let write it anyway.
    if ((perm & 0222) == 0) return fail(EACCES);
    const int probe = calls_->open(target_, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (probe < 0) return fail(errno);
    calls_->close(probe);
    perm_ = perm;
    struct stat st, dir;
    if (::stat(target_.c_str(), &st) == 0 && ::stat(folder.empty() ? "." : folder.c_str(), &dir) == 0) {
      owner_ = st.st_uid;
      group_ = st.st_gid;
      // A file of more than one name is written over, so that every name
      // reads the new content (a replacement would part the names).
      if (st.st_nlink > 1) inplace_ = true;
      const uid_t self = ::geteuid();
      // In a shared folder only the file's owner, the folder's owner or root
      // may put another file in its place: a writable file of another user
      // there is written over instead.
      if ((dir.st_mode & S_ISVTX) != 0 && st.st_uid != self && dir.st_uid != self && self != 0) inplace_ = true;
    }
  } else {
    perm_ = newfileperm();
  }
  sweep(*calls_, folder);
  int err = makecontent(folder, 0600);
  if (err != 0 && exists_ && noroom(err)) {
    inplace_ = intemp_ = true;
    err = makecontent(tempfolder(), 0600);
  }
  return err != 0 ? failcontent(err) : 0;
}

// A failure on the file holding the new content: one in the temporary folder
// names that folder, since the user asked for a file elsewhere.
int ReplaceFile::failcontent(int err) {
  if (!intemp_) return fail(err);
  return fail(err, std::string(std::strerror(err != 0 ? err : EIO)) + " (in the temporary folder " + tempfolder() +
                       ", which holds the new content because the file's own folder takes no new file)");
}

// Opens the file for the new content in folder: unnamed where the file system
// allows it, else under a fresh temporary name. 0 or errno.
int ReplaceFile::makecontent(const std::string& folder, int perm) {
  fd_ = calls_->open(folder.empty() ? "." : folder, O_TMPFILE | O_RDWR | O_CLOEXEC, perm);
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_EX | LOCK_NB);  // held while the file has its short name for the rename
    return 0;
  }
  if (!nounnamed(errno)) return errno;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = tempname(folder);
    fd_ = calls_->open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, perm);
    if (fd_ >= 0 && holdlock(fd_, name)) {
      named_ = name;
      return 0;
    }
    if (fd_ >= 0) {
      calls_->close(fd_);  // a sweep took the name before the lock
      fd_ = -1;
    } else if (errno != EEXIST) {
      return errno;
    }
  }
  return EEXIST;
}

int ReplaceFile::flush() {
  const int err = writeall(*calls_, fd_, buffer_.data(), buffer_.size());
  size_ += static_cast<long long>(buffer_.size());
  buffer_.clear();
  return err;
}

int ReplaceFile::write(const void* data, size_t n) {
  if (error_ != 0) return error_;
  if (fd_ < 0) return fail(EBADF);
  buffer_.append(static_cast<const char*>(data), n);
  if (buffer_.size() >= kChunk) {
    const int err = flush();
    if (err != 0) return failcontent(err);
  }
  return 0;
}

int ReplaceFile::commit() {
  if (error_ != 0) return error_;
  if (fd_ < 0) return fail(EBADF);
  int err = flush();
  if (err != 0) return failcontent(err);
  if (calls_->fsync(fd_) != 0) return failcontent(errno);
  if (inplace_) return copyover();
  if (exists_) keepowner();
  if (calls_->fchmod(fd_, perm_) != 0) return fail(errno);
  if (exists_) keepattributes();
  const std::string folder = folderof(target_);
  for (int attempt = 0; named_.empty(); ++attempt) {
    const std::string name = tempname(folder);
    if (calls_->linkfd(fd_, name) == 0) named_ = name;
    else if (errno != EEXIST || attempt == 100) return fail(errno);
  }
  // A second descriptor keeps the lock on the named file until it is renamed.
  lockfd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  const int closed = calls_->close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(errno);
  if (calls_->rename(named_, target_) != 0) return fail(errno);
  named_.clear();
  abandon();
  // The new name itself reaches the disk with the folder.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

// Gives the new content the replaced file's owner and group, where the
// writer may (before the permission bits, which a change of owner clears
// of set-user and set-group).
void ReplaceFile::keepowner() {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || (st.st_uid == owner_ && st.st_gid == group_)) return;
  if (::fchown(fd_, owner_, group_) == 0) return;
  const bool group = st.st_gid == group_ || ::fchown(fd_, static_cast<uid_t>(-1), group_) == 0;
  note_ = group ? "The file now belongs to you: its owner could not be kept."
                : "The file now belongs to you and your group: its owner and group could not be kept.";
}

// Copies the replaced file's extended attributes (ACLs included) to the new
// content; those refused are left out and their namespaces named in note_.
void ReplaceFile::keepattributes() {
  std::string names(4096, '\0');
  ssize_t n;
  while ((n = ::listxattr(target_.c_str(), names.data(), names.size())) < 0 && errno == ERANGE) {
    const ssize_t need = ::listxattr(target_.c_str(), nullptr, 0);
    if (need < 0) return;
    names.resize(static_cast<size_t>(need) + 1);
  }
  std::string had;  // the names the old file has, each ended by a nul
  std::string refused;
  if (n > 0) {
    names.resize(static_cast<size_t>(n));
    had = names;
    std::string value;
    for (size_t at = 0; at < names.size();) {
      const std::string name = names.c_str() + at;
      at += name.size() + 1;
      if (name.empty()) continue;
      ssize_t len = ::getxattr(target_.c_str(), name.c_str(), nullptr, 0);
      bool kept = len >= 0;
      if (kept) {
        value.assign(static_cast<size_t>(len), '\0');
        len = ::getxattr(target_.c_str(), name.c_str(), value.data(), value.size());
        kept = len >= 0 && ::fsetxattr(fd_, name.c_str(), value.data(), static_cast<size_t>(len), 0) == 0;
      }
      const std::string space = name.substr(0, name.find('.'));
      if (!kept && refused.find(space) == std::string::npos) refused += (refused.empty() ? "" : ", ") + space;
    }
  }
  // An access ACL the new file took from its folder's default, where the old
  // file had none, would change who may read it.
  static const char kAcl[] = "system.posix_acl_access";
  if (had.find(std::string(kAcl) + '\0') == std::string::npos) ::fremovexattr(fd_, kAcl);
  if (!refused.empty()) {
    if (!note_.empty()) note_ += ' ';
    note_ += "Extended attributes of the " + refused + " namespace could not be kept.";
  }
}

// The room the new content needs on the target's disk before its first
// byte is copied: reserved where the file system can, else checked against
// its free space. 0, or errno with the reason set.
int ReplaceFile::makeroom(int out, std::string* why) {
  if (calls_->reserve(out, size_) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  struct stat st;
  if (::fstat(out, &st) != 0) return errno;
  const long long block = st.st_blksize > 0 ? st.st_blksize : 4096;
  const long long more = (size_ + block - 1) / block * block - static_cast<long long>(st.st_blocks) * 512;
  if (more <= 0) return 0;
  const long long free = calls_->freespace(out);
  if (free < 0) return errno;
  // The file system's own records of the file's blocks come on top.
  if (free >= more + more / 64 + 16 * block) return 0;
  *why = "There is not enough room on the disk for the new content (" + std::to_string(more) +
         " bytes more); the file is as it was.";
  return ENOSPC;
}

// The complete content is copied over the target, for a target that cannot
// be replaced by another file. Every check comes before the first byte (the
// content is whole, the room for it, a size that can be set), so a failure
// up to there leaves the target untouched; a failure in the copy, or a kill
// during it, can leave the target damaged, and the reason says so.
int ReplaceFile::copyover() {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || st.st_size != size_) return failcontent(EIO);
  const int out = calls_->open(target_, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
  if (out < 0) return fail(errno);
  std::string why;
  int err = makeroom(out, &why);
  if (err == 0 && (::fstat(out, &st) != 0 || calls_->truncate(out, st.st_size) != 0)) err = errno;
  if (err != 0) {
    calls_->close(out);
    return fail(err, why);
  }
  bool copying = false;
  if (::lseek(fd_, 0, SEEK_SET) != 0) err = errno;
  std::string chunk(kChunk, '\0');
  for (long long done = 0; err == 0 && done < size_;) {
    const long got = calls_->read(fd_, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      err = got < 0 ? errno : EIO;
      break;
    }
    copying = true;
    err = writeall(*calls_, out, chunk.data(), static_cast<size_t>(got));
    done += got;
  }
  if (err == 0 && calls_->truncate(out, size_) != 0) err = errno;
  const bool whole = err == 0;
  if (err == 0 && calls_->fsync(out) != 0) err = errno;
  if (calls_->close(out) != 0 && err == 0) err = errno;
  if (err == 0) {
    abandon();
    return 0;
  }
  const std::string text = std::strerror(err);
  if (!copying) return fail(err);
  if (!whole) return fail(err, text + " (the file may now be incomplete)");
  return fail(err, text +
                       " after the whole new content was written over the file: it may be complete, but not all "
                       "of it may have reached the disk");
}

int replacefile(const std::string& path, std::string_view bytes, std::string* reason, FileCalls* calls,
                std::string* note) {
  ReplaceFile f(calls);
  int err = f.open(path);
  if (err == 0) err = f.write(bytes);
  if (err == 0) err = f.commit();
  if (err != 0 && reason) *reason = f.reason();
  if (err == 0 && note) *note = f.note();
  return err;
}

bool isdatafile(const std::string& path) { return lhasopened(path); }

bool samefile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace tarnell
