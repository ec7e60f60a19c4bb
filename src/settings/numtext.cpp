// Placeholder until the number rules land.
#include "settings/numtext.h"
namespace tarnell {
// Converts numbers to text and back with standard library calls; inttext and singletext put a
// space where a negative number has its minus sign, so 5 gives " 5" and -5 gives "-5".
std::string inttext(int64_t v) { return (v < 0 ? "" : " ") + std::to_string(v); }
std::string plaintext(int64_t v) { return std::to_string(v); }
std::string floatform(float v) { return std::to_string(v); }
std::string singletext(float v) { return (v < 0 ? "" : " ") + std::to_string(v); }
std::string spintext(double v) { return std::to_string(v); }
double parsevalue(const std::string& t) { return std::atof(t.c_str()); }
bool r16(double v, int16_t& out) { out = static_cast<int16_t>(v); return true; }
bool r32(double v, int32_t& out) { out = static_cast<int32_t>(v); return true; }
}  // namespace tarnell
