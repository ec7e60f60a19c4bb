// Placeholder until the processing library lands.
#include "library/proclib.h"
namespace tarnell {
int32_t hreed(void*, int32_t, int32_t) { return 0; }
int16_t bufmoverf(const int16_t*, char*, float) { return 0; }
float maxfinder(const float*, int32_t) { return 0; }
}  // namespace tarnell
