// SPDX-License-Identifier: GPL-3.0-or-later
// Low-level file handles: open, seek, read, close by handle number.
//
// A handle is a small positive number (never 0) naming a file opened
// read-only. A regular file is read through a read-only map of a window of
// it (the windows grow from 256 KiB to 64 MiB as the reading goes on), so a
// header-only scan that seeks forward past each sample block costs a memory
// copy of each header: neither a system call nor a copy of the samples it
// skips. A seek only moves the handle's position (and, forward, asks the
// memory for the bytes as far again beyond it: the next header of a scan
// over records of one length). Files that cannot be mapped
// are read through a 64 KiB buffer with pread instead.
//
// A file that shrinks while it is open reads as its end: a copy from the map
// that meets a page the file no longer has (the system's bus error) ends the
// read there instead of the program, and the page that holds the new end
// reads as zeros past it. A bus error on a file that did not shrink (its size
// asked after the fault) is a page the disk could not read: the read fails
// with EIO, as pread's does. (Through the buffer, bytes already in it are served
// until the position leaves it; a backward seek drops the buffer.)
//
// Failures come back as -1 (open, seek, close, a read on a bad handle), and
// lasterror() tells the POSIX errno of the last failure (EBADF for a handle
// that is not open, EINVAL for a seek before the start). The table is
// process-wide, like the system's own, and meant for the one thread the
// program has.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

// Open flags (the low bits are the access, 0x40 = read access, others may share).
inline constexpr int32_t kOpenReadShared = 64;

// Opens path read-only (the only access the viewer needs; the flags are
// accepted for their meaning and do not change that); the handle, or -1.
// Only a regular file opens: a folder fails with EISDIR, anything else (a
// pipe, a device, a socket) as a missing file (ENOENT), since reading it could
// block or never end. The open itself never waits for a pipe's writer.
int32_t lopen(const std::string& path, int32_t flags);
// The same guarded open as a plain POSIX descriptor (for a reader of its own,
// as a worker thread's pread): the descriptor, or -1 with errno set.
int guardedopen(const std::string& path);
// pread on such a descriptor until count bytes or the end of the file: the
// bytes read, or -1 (errno set) on an error, also after some bytes.
int64_t preadall(int fd, void* buffer, int64_t count, int64_t offset);
// Closes the handle; 0 on success, -1 when the handle is not open.
int32_t lclose(int32_t handle);
// Moves the position: origin 0 = from the start, 1 = from the current position,
// 2 = from the end. Returns the new position, or -1 (bad handle, bad origin,
// or a position before the start; the position is then unchanged). A position
// past the end is allowed and reads as the end.
int64_t llseek(int32_t handle, int64_t offset, int origin);
// Reads up to count bytes at the current position and advances past them;
// the number read (less than count only at the end of the file, 0 there), or
// -1 on an error (an I/O error too, even after some bytes) or a bad handle;
// a failed read leaves the position where it was.
int64_t lread(int32_t handle, void* buffer, int64_t count);
// POSIX errno of the last failed call.
int lasterror();
// The absolute path that path names as the system resolves it. Without a
// ".." it is the text made absolute, "." and doubled slashes dropped (the
// folders keep the names the user went through); with one, its folders are
// resolved through their links as realpath does (a ".." after a link to a
// folder goes up from where the link points, not back over the link) and the
// last name is kept as given. When such a folder cannot be resolved (it does
// not exist), the current folder joined to path, unchanged.
std::string resolvepath(const std::string& path);
// Reads the whole regular file at path through a handle (so never from a pipe
// or a device, and never waiting) into out: 0, or the POSIX errno (as lopen's
// for what is not a regular file; EFBIG for a file of more than most bytes,
// whose first most + 1 bytes out then holds). The file is not counted among
// the files lopen has opened.
int lreadall(const std::string& path, int64_t most, std::string& out);
// Whether path (following links) names a file lopen has opened since the
// program started, open now or closed since: the same device and inode (and
// birth time, where the file system keeps one, so that a new file under a
// reused inode number is not taken for it).
bool lhasopened(const std::string& path);

}  // namespace tarnell
