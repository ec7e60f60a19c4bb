// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/replacefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// A short name for a file of this process in folder: ".tarnell-PID-XXXXXX.tmp".
std::string tempname(const std::string& folder) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device rd;
  std::string name = folder + kTempPrefix + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 6; ++i) name += kChars[rd() % (sizeof kChars - 1)];
  return name + kTempSuffix;
}

// The process that made a temporary file of ours called name; 0 when name is
// not one.
long tempmaker(const std::string& name) {
  const size_t plen = std::strlen(kTempPrefix), slen = std::strlen(kTempSuffix);
  if (name.size() < plen + slen + 8 || name.compare(0, plen, kTempPrefix) != 0 ||
      name.compare(name.size() - slen, slen, kTempSuffix) != 0)
    return 0;
  const size_t dash = name.find('-', plen);
  if (dash == std::string::npos || dash == plen || name.size() - slen - dash - 1 != 6) return 0;
  long pid = 0;
  for (size_t i = plen; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 1'000'000'000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// Removes the temporary files in folder whose process has ended (killed
// while it wrote); those of living processes are theirs.
void sweep(FileCalls& calls, const std::string& folder) {
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return;
  const long self = ::getpid();
  while (const dirent* e = ::readdir(d)) {
    const long pid = tempmaker(e->d_name);
    if (pid <= 0 || pid == self) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) calls.unlink(folder + e->d_name);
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
  size_ = 0;
  inplace_ = exists_ = false;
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
  } else {
    perm_ = newfileperm();
  }
  sweep(*calls_, folder);
  int err = makecontent(folder, 0600);
  if (err != 0 && exists_ && noroom(err)) {
    inplace_ = true;
    err = makecontent(tempfolder(), 0600);
  }
  return err != 0 ? fail(err) : 0;
}

// Opens the file for the new content in folder: unnamed where the file system
// allows it, else under a fresh temporary name. 0 or errno.
int ReplaceFile::makecontent(const std::string& folder, int perm) {
  fd_ = calls_->open(folder.empty() ? "." : folder, O_TMPFILE | O_RDWR | O_CLOEXEC, perm);
  if (fd_ >= 0) return 0;
  if (!nounnamed(errno)) return errno;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = tempname(folder);
    fd_ = calls_->open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, perm);
    if (fd_ >= 0) {
      named_ = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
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
    if (err != 0) return fail(err);
  }
  return 0;
}

int ReplaceFile::commit() {
  if (error_ != 0) return error_;
  if (fd_ < 0) return fail(EBADF);
  int err = flush();
  if (err != 0) return fail(err);
  if (calls_->fsync(fd_) != 0) return fail(errno);
  if (inplace_) return copyover();
  if (calls_->fchmod(fd_, perm_) != 0) return fail(errno);
  const std::string folder = folderof(target_);
  for (int attempt = 0; named_.empty(); ++attempt) {
    const std::string name = tempname(folder);
    if (calls_->linkfd(fd_, name) == 0) named_ = name;
    else if (errno != EEXIST || attempt == 100) return fail(errno);
  }
  const int closed = calls_->close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(errno);
  if (calls_->rename(named_, target_) != 0) return fail(errno);
  named_.clear();
  // The new name itself reaches the disk with the folder.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

// The complete content, made in the temporary folder, is copied over the
// target. A kill during this copy can still leave the target damaged: it is
// the one case the writer cannot keep the old content. A failure before the
// first byte is copied (the check, the reserved space) leaves it untouched.
int ReplaceFile::copyover() {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || st.st_size != size_)
    return fail(EIO, "The new content could not be made complete in the temporary folder.");
  const int out = calls_->open(target_, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
  if (out < 0) return fail(errno);
  int err = calls_->reserve(out, size_) == 0 || errno == EOPNOTSUPP ? 0 : errno;
  if (err != 0) {
    calls_->close(out);
    return fail(err);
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
  if (err == 0 && ::ftruncate(out, static_cast<off_t>(size_)) != 0) err = errno;
  if (err == 0 && calls_->fsync(out) != 0) err = errno;
  if (calls_->close(out) != 0 && err == 0) err = errno;
  if (err != 0)
    return fail(err, std::string(std::strerror(err)) + (copying ? " (the file may now be incomplete)" : ""));
  abandon();
  return 0;
}

int replacefile(const std::string& path, std::string_view bytes, std::string* reason, FileCalls* calls) {
  ReplaceFile f(calls);
  int err = f.open(path);
  if (err == 0) err = f.write(bytes);
  if (err == 0) err = f.commit();
  if (err != 0 && reason) *reason = f.reason();
  return err;
}

bool isdatafile(const std::string& path) { return lhasopened(path); }

bool samefile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace tarnell
