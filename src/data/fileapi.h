// SPDX-License-Identifier: GPL-3.0-or-later
// The file routines: opening files in five modes with recovery by asking the
// user, the overwrite/create question, and file error messages.
//
// Contract: nothing here throws. Failures come back as the results below;
// every message is built in v.msgtext and shown through the platform. Paths
// are byte strings passed to the system unchanged.
//
// A file opened in mode 1 is written through the replace-when-complete writer
// (library/replacefile.h): rtclose puts the new content in place of the named
// file only when every write, the flush to disk and the rename succeeded. A
// failed or interrupted write therefore leaves the earlier file as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tarnell {

struct Viewer;

// Opens name in mode 1 (write), 2 (read lines), 3 (append), 4 (random) and
// returns a run-time file number, 0 after the user gave up or for a bad mode;
// mode 5 opens read-only shared through lopen and returns its handle or -1.
int32_t fileopener(Viewer& v, const std::string& name, int32_t mode);
// Asks before overwriting (modes 1, 5) or creating (mode 2); 1 = go on, 0 = stop.
int16_t filecheck(Viewer& v, const std::string& name, int16_t& mode);
// Shows the message of a file error number; the recovery code 0..3.
int16_t fileerrors(Viewer& v, int16_t errnum);
// Reports a POSIX error through fileerrors (its number, the system's
// description); the recovery code.
int16_t reportfileerror(Viewer& v, int posixerrno);
// The file error number for a POSIX errno: 0 for 0, 70 for a denied access
// (which has no message), 75 for an errno that the map does not name.
int16_t errnumber(int posixerrno);
// After a read of the data file failed: a read error (not a bad handle) is
// told with the file routines' message, never taken for the end of the file;
// true when the user asks to read again. The open command makes it the trace
// reader's answer to a failed read (TraceBuffers::readagain).
bool datareadagain(Viewer& v);
// The system's description of a file error number.
std::string errdescription(int16_t errnum);

// Run-time numbered files.
bool rtreadline(Viewer& v, int16_t filenum, std::string& line);  // false at the end
// The next line cut to its first maxline bytes: the rest of a longer line is
// read past in chunks, never held, and skip runs before each chunk (to yield).
bool rtreadline(Viewer& v, int16_t filenum, std::string& line, size_t maxline, const std::function<void()>& skip);
bool rteof(Viewer& v, int16_t filenum);
int rtwrite(Viewer& v, int16_t filenum, const std::string& bytes);  // 0 or a POSIX errno
int rtclose(Viewer& v, int16_t filenum);                            // 0 or a POSIX errno
// The first POSIX error met reading or writing the numbered file (0 when none).
int rterror(Viewer& v, int16_t filenum);
// Opens text held in memory as a numbered file to read lines from; its
// number, 0 when every number is in use.
int16_t rtopentext(Viewer& v, const std::string& text);

// The device and inode of the file at path (links followed); false when
// nothing can be found there.
bool fileidentity(const std::string& path, uint64_t& dev, uint64_t& ino);

// The current directory's full path (empty when it cannot be told).
std::string currentdir();
// The name under which a regular file called name (letter case ignored, an
// exact match preferred) is stored in dir; empty when there is none.
std::string findname(const std::string& dir, const std::string& name);

}  // namespace tarnell
