// Low-level file handles: open, seek, read, close by handle number.
//
// A handle is a small positive number naming an open POSIX file with its own
// read buffer, so that reading header after header does not cost a system call
// per header. A file that shrinks while it is open simply reads as its end.
// Failures come back as -1 (open, seek, close) or 0 / -1 (read); lasterror()
// tells the POSIX errno of the last failure.
#pragma once

#include <cstdint>
#include <string>

namespace tarnell {

// Open flags (the low bits are the access, 0x40 = read access, others may share).
inline constexpr int32_t kOpenReadShared = 64;

// Opens path read-only (the only access the viewer needs); -1 on failure.
int32_t lopen(const std::string& path, int32_t flags);
// Closes the handle; 0 on success, -1 when the handle is not open.
int32_t lclose(int32_t handle);
// Moves the position: origin 0 = from the start, 1 = from the current position,
// 2 = from the end. Returns the new position, or -1.
int64_t llseek(int32_t handle, int64_t offset, int origin);
// Reads up to count bytes at the current position; the number read (0 at the
// end of the file), or -1 on an error or a bad handle.
int64_t lread(int32_t handle, void* buffer, int64_t count);
// POSIX errno of the last failed call.
int lasterror();

}  // namespace tarnell
