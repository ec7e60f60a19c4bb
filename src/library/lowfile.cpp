// Placeholder until the buffered handle table lands.
#include "library/lowfile.h"
namespace tarnell {
int32_t lopen(const std::string&, int32_t) { return -1; }
int32_t lclose(int32_t) { return -1; }
int64_t llseek(int32_t, int64_t, int) { return -1; }
int64_t lread(int32_t, void*, int64_t) { return -1; }
int lasterror() { return 0; }
}  // namespace tarnell
