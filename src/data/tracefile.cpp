// Placeholder until the trace reader lands.
#include "data/tracefile.h"
namespace tarnell {
int32_t readtraceheader(TraceBuffers&, int32_t) { return 0; }
void settraceformat(TraceBuffers&) {}
SampleResult readtracesamples(TraceBuffers&, int32_t) { return {}; }
void dimtrdata(TraceBuffers& b, int nsamp) { b.trdata.assign(nsamp > 0 ? nsamp + 2 : 2, 0.0f); }
}  // namespace tarnell
