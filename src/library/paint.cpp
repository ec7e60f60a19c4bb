// Placeholder until trace painting lands.
#include "library/proclib.h"
namespace tarnell {
int32_t normaltot(const float*, int32_t*, double, int32_t, int32_t, int32_t, int32_t, int32_t, float, float, float) { return 0; }
int32_t rapidpaintint(const int32_t*, DeviceContext*, int32_t, int32_t, int32_t, int32_t, float) { return 0; }
}  // namespace tarnell
