// The file routines: opening files in five modes with recovery by asking the
// user, the overwrite/create question, and file error messages.
#pragma once

#include <cstdint>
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
// The file error number for a POSIX errno (0 = none of the table's).
int16_t errnumber(int posixerrno);
// The system's description of a file error number.
std::string errdescription(int16_t errnum);

// Run-time numbered files.
bool rtreadline(Viewer& v, int16_t filenum, std::string& line);  // false at the end
bool rteof(Viewer& v, int16_t filenum);
int rtwrite(Viewer& v, int16_t filenum, const std::string& bytes);  // 0 or a POSIX errno
int rtclose(Viewer& v, int16_t filenum);                            // 0 or a POSIX errno

}  // namespace tarnell
