// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/traceformat.h"

namespace tarnell {

// Finds the header field that word k belongs to and decodes its two or four bytes in the file's
// byte order, turning the field's 1-based first byte into an offset.
int64_t fieldvalue(const TraceFormat& f, const unsigned char* raw, int k) {
  const HeaderField* field = fieldofword(k);
  if (!field) return 0;
  const unsigned char* p = raw + field->firstbyte - 1;
  return field->size == 2 ? int16at(p, f.order) : int32at(p, f.order);
}

}  // namespace tarnell
