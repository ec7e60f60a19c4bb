// SPDX-License-Identifier: GPL-3.0-or-later
// The file routines and the run time's numbered files on POSIX.
#include "data/fileapi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "library/lowfile.h"
#include "library/numtext.h"
#include "viewer.h"

namespace tarnell {

RtFile::~RtFile() {
  FileCalls& c = calls ? *calls : posixfilecalls();
  if (fd >= 0) c.close(fd);
}

// ---------------------------------------------------------------------------
// Error numbers, messages and recovery codes

namespace {

// POSIX errno -> file error number. The one place where system errors meet the
// run time's numbering. Nothing maps onto 54 (bad file mode) or 62 (read past
// the end): their boxes have only OK, which retries, so an open would ask for
// ever. A denied access is 70, which has no message.
struct ErrnoMap {
  int posix;
  int16_t num;
};
constexpr ErrnoMap kErrnoMap[] = {
    {ENOENT, 53},    {ENOTDIR, 76}, {EACCES, 70}, {EPERM, 70},        {ENOSPC, 61}, {EDQUOT, 61}, {EMFILE, 67},
    {ENFILE, 67},    {EIO, 57},     {EFBIG, 57},  {EISDIR, 75},       {EROFS, 75},  {EEXIST, 75}, {ENOTEMPTY, 75},
    {EBUSY, 75},     {ETXTBSY, 75}, {ELOOP, 75},  {ENAMETOOLONG, 52}, {EINVAL, 52}, {EILSEQ, 52}, {EBADF, 52},
    {ENOMEDIUM, 71}, {ENXIO, 68},   {ENODEV, 68}, {EXDEV, 74},
};
// An errno the map does not name: a path or file access error, which shows a
// message with the system's description (never a silent failure).
constexpr int16_t kOtherErrno = 75;

// The condition behind each number, for a box that has no system text at hand.
struct NumText {
  int16_t num;
  const char* text;
};
constexpr NumText kNumTexts[] = {
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device input/output error"},
    {61, "Disk full"},
    {62, "Read past the end of the file"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {74, "Rename across drives"},
    {75, "Path or file access error"},
    {76, "Path not found"},
};

// One row of the message table.
struct ErrorRow {
  int16_t nums[4];
  const char* text;
  bool description;  // the system's description follows on a second line
  Buttons buttons;
  Icon icon;
};
const ErrorRow kErrorRows[] = {
    {{68}, "That device appears unavaiable.", true, Buttons::YesNo, Icon::Exclamation},
    {{71}, "Insert ad disk in drive and close door.", false, Buttons::OK, Icon::Exclamation},
    {{57, 67, 74, 75}, "Internal disk error.", true, Buttons::YesNo, Icon::Exclamation},
    {{61}, "Disk is full. Continue?", false, Buttons::YesNoCancel, Icon::Question},
    {{52, 64}, "That file name is illegal.", true, Buttons::OKCancel, Icon::Exclamation},
    {{53}, "That file name is not found.", false, Buttons::OKCancel, Icon::Exclamation},
    {{76}, "That path does not exist", false, Buttons::OKCancel, Icon::Exclamation},
    {{54}, "Can't open the file for that type of access", false, Buttons::OK, Icon::Exclamation},
    {{55}, "This file is already open.", false, Buttons::OKCancel, Icon::Exclamation},
    {{62},
     "This file has nonstandard end-of-file marker, "
     "or an attempt was made to read beyond "
     "the end-of-file marker.",
     false,
     Buttons::OK,
     Icon::Exclamation},
};

const ErrorRow* errorrow(int16_t num) {
  for (const ErrorRow& r : kErrorRows)
    for (int16_t n : r.nums)
      if (n != 0 && n == num) return &r;
  return nullptr;
}

int16_t recoverycode(Answer a) {
  switch (a) {
    case Answer::OK:
    case Answer::Retry:
    case Answer::Yes: return 0;
    case Answer::Ignore: return 1;
    case Answer::Cancel:
    case Answer::Abort:
    case Answer::No: return 2;
  }
  return 2;
}

}  // namespace

int16_t errnumber(int posixerrno) {
  if (posixerrno == 0) return 0;
  for (const ErrnoMap& m : kErrnoMap)
    if (m.posix == posixerrno) return m.num;
  return kOtherErrno;
}

std::string errdescription(int16_t errnum) {
  for (const NumText& t : kNumTexts)
    if (t.num == errnum) return t.text;
  return "File error" + inttext(errnum);
}

int16_t fileerrors(Viewer& v, int16_t errnum) {
  const ErrorRow* row = errorrow(errnum);
  v.files.lastshown = row != nullptr;
  if (!row) return 3;
  v.msgtext = row->text;
  if (row->description) {
    const int e = v.files.lasterrno;
    v.msgtext += crlf + (e != 0 && errnumber(e) == errnum ? std::string(std::strerror(e)) : errdescription(errnum));
  }
  return recoverycode(v.show(row->buttons, row->icon, "File Error"));
}

int16_t reportfileerror(Viewer& v, int posixerrno) {
  v.files.lasterrno = posixerrno;
  return fileerrors(v, errnumber(posixerrno));
}

bool datareadagain(Viewer& v) {
  const int err = lasterror();
  if (err == 0 || err == EBADF) return false;
  return reportfileerror(v, err) == 0;
}

// ---------------------------------------------------------------------------
// Opening

namespace {

constexpr int kPerm = 0666;  // less the user's umask, as every new file

int openrt(RtFile& f, const std::string& name, int mode) {
  if (name.empty()) return ENOENT;
  FileCalls& c = *f.calls;
  switch (mode) {
    case 1:  // the new content replaces the file only when it is complete
      f.replacing = std::make_unique<ReplaceFile>(&c);
      return f.replacing->open(name);
    case 2: {
      // Lines are read from regular files only: a folder opens for reading on
      // POSIX but holds no lines, and a pipe or a device could block the
      // program or never end; either counts as not found. The open does not
      // wait (a pipe without a writer), and the test is made again on what
      // was opened, in case the name changed in between.
      const int kind = c.kind(name);
      if (kind < 0) return errno;
      if (kind == 2) return EISDIR;
      if (kind == 3) return ENOENT;
      f.fd = c.open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
      if (f.fd < 0) return errno;
      struct stat st {};
      const int err = ::fstat(f.fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : S_ISREG(st.st_mode) ? 0 : ENOENT;
      if (err != 0) {
        c.close(f.fd);
        f.fd = -1;
        return err;
      }
      ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
      break;
    }
    case 3:
      if (lhasopened(name)) return EBUSY;  // a data file is never written, as in mode 1
      f.fd = c.open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kPerm);
      break;
    case 4:  // records of 128 bytes; no caller uses this mode
      if (lhasopened(name)) return EBUSY;
      f.fd = c.open(name, O_RDWR | O_CREAT | O_CLOEXEC, kPerm);
      break;
  }
  return f.fd < 0 ? errno : 0;
}

}  // namespace

int32_t fileopener(Viewer& v, const std::string& name, int32_t mode) {
  if (mode == 5) return lopen(name, kOpenReadShared);
  if (mode < 1 || mode > 4) return 0;
  int16_t n = v.files.freefile();
  for (;;) {
    int err = EMFILE;
    int16_t num = 67;
    if (n == 0) n = v.files.freefile();
    if (n != 0) {
      auto f = std::make_unique<RtFile>();
      f->calls = v.files.calls;
      f->mode = mode;
      f->path = name;
      err = openrt(*f, name, mode);
      if (err == 0) {
        v.files.open[n] = std::move(f);
        return n;
      }
      v.files.lastreason = f->replacing ? f->replacing->reason() : std::string();
      // A creating open misses a name only when a folder on its path is missing.
      num = err == ENOENT && mode != 2 ? 76 : errnumber(err);
    }
    v.files.lasterrno = err;
    if (fileerrors(v, num) != 0) return 0;
  }
}

int16_t filecheck(Viewer& v, const std::string& name, int16_t& mode) {
  bool exists = false;
  for (;;) {
    const int kind = v.files.calls->kind(name);
    if (kind >= 0) {
      exists = kind == 1 || kind == 3;  // folders are not files of that name
      break;
    }
    const int16_t code = reportfileerror(v, errno);
    if (code == 0) continue;
    if (code == 1) break;
    return 0;  // given up, or an error without a message: the caller stops
  }
  bool prompted = false;
  Answer answer = Answer::OK;
  if (exists && (mode == 1 || mode == 5)) {
    v.msgtext = "The file '" + name + "' already exists on disk." + crlf + "Saving to this file will destroy its" +
                crlf + "original contents." + crlf + crlf + "Choose OK to overwrite the file, Cancel to stop" + crlf;
    answer = v.show(Buttons::OKCancel, Icon::Information, "File Message");
    prompted = true;
  } else if (!exists && mode == 2) {
    v.msgtext = "The file " + name + " " + "doesn't exist." + crlf + "Would you like to create it?" + crlf + crlf +
                "Choose OK to create file. Cancel to stop.";
    answer = v.show(Buttons::OKCancel, Icon::Information, "File Message");
    prompted = true;
  } else if (!exists && (mode == 4 || mode == 5)) {
    prompted = true;  // OK without asking
  }
  if (prompted && answer == Answer::Cancel) return 0;
  if (prompted && answer == Answer::OK && mode == 2) mode = 1;
  return 1;
}

// ---------------------------------------------------------------------------
// Reading and writing

namespace {

constexpr size_t kChunk = 64 * 1024;
// A longer line is handed out in pieces of this size, so that a file without
// line ends cannot take all memory.
constexpr size_t kMaxLine = 64u << 20;

RtFile* rtfile(Viewer& v, int16_t n) {
  auto it = v.files.open.find(n);
  return it == v.files.open.end() ? nullptr : it->second.get();
}

// Reads the next chunk behind the unread bytes; sets eof at the end or on an error.
void fill(RtFile& f) {
  if (f.eof) return;
  f.buffer.erase(0, f.bufpos);
  f.bufpos = 0;
  const size_t old = f.buffer.size();
  f.buffer.resize(old + kChunk);
  long got;
  do got = f.calls->read(f.fd, f.buffer.data() + old, kChunk);
  while (got < 0 && errno == EINTR);
  if (got <= 0) {
    if (got < 0 && f.error == 0) f.error = errno;
    f.eof = true;
    got = 0;
  }
  f.buffer.resize(old + static_cast<size_t>(got));
}

int flush(RtFile& f) {
  if (f.replacing) {
    if (f.error == 0) f.error = f.replacing->write(f.buffer);
    f.buffer.clear();
    return f.error;
  }
  while (f.error == 0 && f.bufpos < f.buffer.size()) {
    const long put = f.calls->write(f.fd, f.buffer.data() + f.bufpos, f.buffer.size() - f.bufpos);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) f.error = put < 0 ? errno : EIO;
    else f.bufpos += static_cast<size_t>(put);
  }
  f.buffer.clear();
  f.bufpos = 0;
  return f.error;
}

}  // namespace

// Moves past the line end that starts at end (CR, LF or CR LF).
void pastlineend(RtFile& f, size_t end) {
  f.bufpos = end + 1;
  if (f.buffer[end] != '\r') return;
  if (f.bufpos == f.buffer.size()) fill(f);  // is an LF next? read on to see
  if (f.bufpos < f.buffer.size() && f.buffer[f.bufpos] == '\n') ++f.bufpos;
}

// The next line of f, at most maxline bytes of it. With skip, the rest of a
// longer line is read past in chunks (skip runs after each) and dropped;
// without, it is handed out as the following lines.
bool readline(RtFile& f, std::string& line, size_t maxline, const std::function<void()>* skip) {
  size_t scanned = 0;  // bytes after bufpos known to hold no line end
  for (;;) {
    const size_t from = f.bufpos + std::min(scanned, maxline);
    const size_t end = f.buffer.find_first_of("\r\n", from);
    if (end != std::string::npos && end - f.bufpos <= maxline) {
      line.assign(f.buffer, f.bufpos, end - f.bufpos);
      pastlineend(f, end);
      return true;
    }
    const size_t avail = f.buffer.size() - f.bufpos;
    if (avail > maxline || (avail == maxline && !skip) || (f.eof && avail > 0)) {
      const size_t take = std::min(avail, maxline);
      line.assign(f.buffer, f.bufpos, take);
      f.bufpos += take;
      if (!skip || take < maxline) return true;
      for (;;) {  // the rest of the line is read past, never kept
        const size_t rest = f.buffer.find_first_of("\r\n", f.bufpos);
        if (rest != std::string::npos) {
          pastlineend(f, rest);
          return true;
        }
        f.bufpos = f.buffer.size();
        if (f.eof) return true;
        (*skip)();
        fill(f);
      }
    }
    if (f.eof) return false;
    scanned = avail;
    fill(f);
  }
}

bool rtreadline(Viewer& v, int16_t filenum, std::string& line) {
  RtFile* f = rtfile(v, filenum);
  if (!f || f->mode != 2) return false;
  return readline(*f, line, kMaxLine, nullptr);
}

bool rtreadline(Viewer& v, int16_t filenum, std::string& line, size_t maxline, const std::function<void()>& skip) {
  RtFile* f = rtfile(v, filenum);
  if (!f || f->mode != 2 || maxline == 0) return false;
  return readline(*f, line, maxline, &skip);
}

bool rteof(Viewer& v, int16_t filenum) {
  RtFile* f = rtfile(v, filenum);
  if (!f || f->mode != 2) return true;
  if (f->bufpos < f->buffer.size()) return false;
  fill(*f);
  return f->bufpos >= f->buffer.size();
}

int rtwrite(Viewer& v, int16_t filenum, const std::string& bytes) {
  RtFile* f = rtfile(v, filenum);
  if (!f || f->mode == 2) return EBADF;
  if (f->error) return f->error;
  f->buffer += bytes;
  return f->buffer.size() >= kChunk ? flush(*f) : 0;
}

int rtclose(Viewer& v, int16_t filenum) {
  auto it = v.files.open.find(filenum);
  if (it == v.files.open.end()) return EBADF;
  std::unique_ptr<RtFile> f = std::move(it->second);
  v.files.open.erase(it);
  FileCalls& c = *f->calls;
  int err = f->mode == 2 ? 0 : flush(*f);
  if (f->replacing) {
    if (err == 0) err = f->replacing->commit();  // a failure drops the new content
    v.files.lastreason = err != 0 ? f->replacing->reason() : std::string();
    return err;
  }
  if (f->fd >= 0 && c.close(f->fd) != 0 && err == 0) err = errno;
  f->fd = -1;
  return err;
}

int rterror(Viewer& v, int16_t filenum) {
  RtFile* f = rtfile(v, filenum);
  return f ? f->error : EBADF;
}

int16_t rtopentext(Viewer& v, const std::string& text) {
  const int16_t n = v.files.freefile();
  if (n == 0) return 0;
  auto f = std::make_unique<RtFile>();
  f->calls = v.files.calls;
  f->mode = 2;
  f->buffer = text;
  f->eof = true;  // nothing to read behind the text
  v.files.open[n] = std::move(f);
  return n;
}

// ---------------------------------------------------------------------------
// Directories

bool fileidentity(const std::string& path, uint64_t& dev, uint64_t& ino) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  dev = static_cast<uint64_t>(st.st_dev);
  ino = static_cast<uint64_t>(st.st_ino);
  return true;
}

std::string currentdir() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) {
      buf.resize(std::strlen(buf.c_str()));
      return buf;
    }
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string findname(const std::string& dir, const std::string& name) {
  auto lower = [](std::string s) {
    for (char& ch : s)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
  };
  const std::string folder = dir.empty() ? "." : dir;
  const std::string key = lower(name);
  std::string found;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return {};
  while (const dirent* e = ::readdir(d)) {
    const std::string entry = e->d_name;
    if (lower(entry) != key) continue;
    if (posixfilecalls().kind(std::string(folder).append("/").append(entry)) != 1) continue;
    if (entry == name) {
      found = entry;
      break;
    }
    if (found.empty() || entry < found) found = entry;  // the same answer on every run
  }
  ::closedir(d);
  return found;
}

}  // namespace tarnell
