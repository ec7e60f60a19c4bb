// SPDX-License-Identifier: GPL-3.0-or-later
// Value parsing and the number texts on arbitrary text: the parsed value is
// never NaN, a finite single's float form parses back to the same single, the
// number texts parse back to their value, and R16/R32 round to the nearest
// whole number (halves to even) or report the overflow.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_common.h"
#include "library/numtext.h"

using namespace tarnell;
using harness::finding;

namespace {

bool sameSingle(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Significant digits of the shortest text that reads back as f.
int shortestdigits(float f) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  int digits = 0;
  for (char* p = buf; p < r.ptr && *p != 'e'; ++p) digits += *p >= '0' && *p <= '9';
  return digits;
}

void checkround(double v) {
  double want = std::nearbyint(v);  // the default rounding mode: halves to even
  int16_t s = 77;
  bool ok16 = r16(v, s);
  bool fits16 = !std::isnan(v) && want >= -32768 && want <= 32767;
  if (ok16 != fits16) finding("r16 of " + std::to_string(v) + " reports the overflow wrongly");
  if (ok16 && s != want) finding("r16 of " + std::to_string(v) + " gives " + std::to_string(s));
  if (!ok16 && s != 77) finding("a failed r16 changed its target");
  int32_t l = 77;
  bool ok32 = r32(v, l);
  bool fits32 = !std::isnan(v) && want >= -2147483648.0 && want <= 2147483647.0;
  if (ok32 != fits32) finding("r32 of " + std::to_string(v) + " reports the overflow wrongly");
  if (ok32 && l != want) finding("r32 of " + std::to_string(v) + " gives " + std::to_string(l));
  if (!ok32 && l != 77) finding("a failed r32 changed its target");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  double v = parsevalue(text);
  if (std::isnan(v)) finding("parsevalue gave NaN for \"" + text + "\"");
  checkround(v);

  if (std::fabs(v) <= FLT_MAX) {
    float f = static_cast<float>(v);
    std::string form = floatform(f);
    float back = static_cast<float>(parsevalue(form));
    // Seven digits hold every single whose shortest form has at most seven;
    // any other comes back as the single nearest its seven-digit form, whose
    // float form is that same text.
    if (shortestdigits(f) <= 7 ? !sameSingle(back, f) : floatform(back) != form)
      finding("floatform \"" + form + "\" of \"" + text + "\" parses back to another single");
    std::string st = singletext(f);
    if (st != (form[0] == '-' ? form : " " + form))
      finding("singletext \"" + st + "\" is not the float form \"" + form + "\" with its sign position");
  }
  if (std::isfinite(v)) {
    std::string sp = spintext(v);
    double back = parsevalue(sp);
    if (std::fabs(back - v) > std::fabs(v) * 1e-14) finding("spintext \"" + sp + "\" parses back to another value");
  }

  // The number texts of whole numbers, from the input's first eight bytes.
  int64_t n = 0;
  std::memcpy(&n, data, size < sizeof n ? size : sizeof n);
  std::string it = inttext(n), pt = plaintext(n);
  if ((n < 0 ? it != pt : it != " " + pt)) finding("inttext and plaintext of " + pt + " disagree");
  if (n > -(int64_t{1} << 53) && n < (int64_t{1} << 53) && parsevalue(it) != static_cast<double>(n))
    finding("inttext \"" + it + "\" parses back to another value");
  return 0;
}
