// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/traceformat.h"

#include <limits>

#include "formats/samplecodes.h"
#include "formats/tracebuffers.h"

namespace tarnell {

int64_t fieldvalue(const TraceFormat& f, const unsigned char* raw, int k) {
  const HeaderField* field = fieldofword(k);
  if (!field) return 0;
  const unsigned char* p = raw + field->firstbyte - 1;
  return field->size == 2 ? int16at(p, f.order) : int32at(p, f.order);
}

int64_t headervalue(const TraceBuffers& b, int k) {
  if (k < 0 || k > 120) return 0;
  if (b.format.format == DataFormat::native || k == 0) return b.trhead[k];
  return fieldvalue(b.format, b.rawheader.data(), k);
}

int64_t fieldmin(const TraceFormat& f, int k) {
  const HeaderField* field = fieldofword(k);
  if (f.format == DataFormat::native || !field || field->size == 2) return std::numeric_limits<int16_t>::min();
  return std::numeric_limits<int32_t>::min();
}

int64_t fieldmax(const TraceFormat& f, int k) {
  const HeaderField* field = fieldofword(k);
  if (f.format == DataFormat::native || !field || field->size == 2) return std::numeric_limits<int16_t>::max();
  return std::numeric_limits<int32_t>::max();
}

std::string formatname(const TraceFormat& f) {
  if (f.format == DataFormat::native) return {};
  const std::string samples = samplecodename(f.samplecode);
  const std::string order = f.order == ByteOrder::big ? "big-endian" : "little-endian";
  if (f.format == DataFormat::su) return "SU, " + samples + ", " + order;
  return "SEG-Y rev " + std::to_string(f.revision) + ", " + samples + ", " + order;
}

}  // namespace tarnell
