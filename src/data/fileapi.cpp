// Placeholder until the file routines land.
#include "data/fileapi.h"
#include "viewer.h"
namespace tarnell {
int32_t fileopener(Viewer&, const std::string&, int32_t mode) { return mode == 5 ? -1 : 0; }
int16_t filecheck(Viewer&, const std::string&, int16_t&) { return 1; }
int16_t fileerrors(Viewer&, int16_t) { return 3; }
int16_t errnumber(int) { return 0; }
std::string errdescription(int16_t) { return {}; }
bool rtreadline(Viewer&, int16_t, std::string&) { return false; }
bool rteof(Viewer&, int16_t) { return true; }
int rtwrite(Viewer&, int16_t, const std::string&) { return 0; }
int rtclose(Viewer&, int16_t) { return 0; }
}  // namespace tarnell
