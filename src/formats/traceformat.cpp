// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/traceformat.h"

#include <array>
#include <limits>

#include "data/tracebuffers.h"

namespace tarnell {

namespace {

// The standard trace header, byte 1 to 240. Each field runs up to the next one's first byte.
constexpr HeaderField kFields[] = {
    {"Trace sequence number within line", 1, 4},
    {"Trace sequence number within file", 5, 4},
    {"Original field record number", 9, 4},
    {"Trace number within field record", 13, 4},
    {"Energy source point number", 17, 4},
    {"Ensemble (CDP) number", 21, 4},
    {"Trace number within ensemble", 25, 4},
    {"Trace identification code", 29, 2},
    {"Number of vertically summed traces", 31, 2},
    {"Number of horizontally stacked traces", 33, 2},
    {"Data use", 35, 2},
    {"Source to receiver distance", 37, 4},
    {"Receiver group elevation", 41, 4},
    {"Surface elevation at source", 45, 4},
    {"Source depth below surface", 49, 4},
    {"Datum elevation at receiver group", 53, 4},
    {"Datum elevation at source", 57, 4},
    {"Water depth at source", 61, 4},
    {"Water depth at group", 65, 4},
    {"Scalar for elevations and depths", 69, 2},
    {"Scalar for coordinates", 71, 2},
    {"Source coordinate X", 73, 4},
    {"Source coordinate Y", 77, 4},
    {"Group coordinate X", 81, 4},
    {"Group coordinate Y", 85, 4},
    {"Coordinate units", 89, 2},
    {"Weathering velocity", 91, 2},
    {"Subweathering velocity", 93, 2},
    {"Uphole time at source (ms)", 95, 2},
    {"Uphole time at group (ms)", 97, 2},
    {"Source static correction (ms)", 99, 2},
    {"Group static correction (ms)", 101, 2},
    {"Total static applied (ms)", 103, 2},
    {"Lag time A (ms)", 105, 2},
    {"Lag time B (ms)", 107, 2},
    {"Delay recording time (ms)", 109, 2},
    {"Mute time start (ms)", 111, 2},
    {"Mute time end (ms)", 113, 2},
    {"Number of samples in this trace", 115, 2},
    {"Sample interval (us)", 117, 2},
    {"Gain type of field instruments", 119, 2},
    {"Instrument gain constant (dB)", 121, 2},
    {"Instrument early or initial gain (dB)", 123, 2},
    {"Correlated", 125, 2},
    {"Sweep frequency at start (Hz)", 127, 2},
    {"Sweep frequency at end (Hz)", 129, 2},
    {"Sweep length (ms)", 131, 2},
    {"Sweep type", 133, 2},
    {"Sweep trace taper length at start (ms)", 135, 2},
    {"Sweep trace taper length at end (ms)", 137, 2},
    {"Taper type", 139, 2},
    {"Alias filter frequency (Hz)", 141, 2},
    {"Alias filter slope (dB/octave)", 143, 2},
    {"Notch filter frequency (Hz)", 145, 2},
    {"Notch filter slope (dB/octave)", 147, 2},
    {"Low-cut frequency (Hz)", 149, 2},
    {"High-cut frequency (Hz)", 151, 2},
    {"Low-cut slope (dB/octave)", 153, 2},
    {"High-cut slope (dB/octave)", 155, 2},
    {"Year data recorded", 157, 2},
    {"Day of year", 159, 2},
    {"Hour of day", 161, 2},
    {"Minute of hour", 163, 2},
    {"Second of minute", 165, 2},
    {"Time basis code", 167, 2},
    {"Trace weighting factor", 169, 2},
    {"Geophone group number of roll switch position one", 171, 2},
    {"Geophone group number of first trace", 173, 2},
    {"Geophone group number of last trace", 175, 2},
    {"Gap size", 177, 2},
    {"Over travel", 179, 2},
    {"CDP X coordinate", 181, 4},
    {"CDP Y coordinate", 185, 4},
    {"In-line number", 189, 4},
    {"Cross-line number", 193, 4},
    {"Shotpoint number", 197, 4},
    {"Scalar for shotpoint number", 201, 2},
    {"Trace value measurement unit", 203, 2},
    {"Transduction constant mantissa", 205, 4},
    {"Transduction constant exponent", 209, 2},
    {"Transduction units", 211, 2},
    {"Device/trace identifier", 213, 2},
    {"Scalar for times", 215, 2},
    {"Source type/orientation", 217, 2},
    {"Source energy direction mantissa", 219, 4},
    {"Source energy direction exponent", 223, 2},
    {"Source measurement mantissa", 225, 4},
    {"Source measurement exponent", 229, 2},
    {"Source measurement unit", 231, 2},
    {"Unassigned", 233, 4},
    {"Unassigned", 237, 4},
};

// fieldofword's answers: the index in kFields of each word's field.
constexpr std::array<uint8_t, 121> kWordField = [] {
  std::array<uint8_t, 121> t{};
  size_t f = 0;
  for (int k = 1; k <= 120; ++k) {
    const int byte = 2 * k - 1;
    while (byte >= kFields[f].firstbyte + kFields[f].size) ++f;
    t[k] = static_cast<uint8_t>(f);
  }
  return t;
}();

}  // namespace

std::span<const HeaderField> tracefields() { return kFields; }

const HeaderField* fieldofword(int k) { return k >= 1 && k <= 120 ? &kFields[kWordField[k]] : nullptr; }

int64_t fieldvalue(const TraceFormat& f, const unsigned char* raw, int k) {
  const HeaderField* field = fieldofword(k);
  if (!field) return 0;
  const unsigned char* p = raw + field->firstbyte - 1;
  const bool big = f.order == ByteOrder::big;
  if (field->size == 2) return static_cast<int16_t>(big ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
  const uint32_t u = big ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                         : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  return static_cast<int32_t>(u);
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
  const char* samples = "IEEE float";
  switch (f.samplecode) {
    case 1: samples = "IBM float"; break;
    case 2: samples = "32-bit integer"; break;
    case 3: samples = "16-bit integer"; break;
    case 8: samples = "8-bit integer"; break;
    default: break;
  }
  const std::string order = f.order == ByteOrder::big ? "big-endian" : "little-endian";
  if (f.format == DataFormat::su) return std::string("SU, ") + samples + ", " + order;
  return "SEG-Y rev " + std::to_string(f.revision) + ", " + samples + ", " + order;
}

}  // namespace tarnell
