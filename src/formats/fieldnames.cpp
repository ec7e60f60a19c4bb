// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/fieldnames.h"

#include <array>

namespace tarnell {

namespace {

// The standard trace header, byte 1 to 240. Each field runs up to the next one's first byte.
constexpr HeaderField kFields[] = {
    {"Trace sequence number within line", 1, 4, "tracl"},
    {"Trace sequence number within file", 5, 4, "tracr"},
    {"Original field record number", 9, 4, "fldr"},
    {"Trace number within field record", 13, 4, "tracf"},
    {"Energy source point number", 17, 4, "ep"},
    {"Ensemble (CDP) number", 21, 4, "cdp"},
    {"Trace number within ensemble", 25, 4, "cdpt"},
    {"Trace identification code", 29, 2, "trid"},
    {"Number of vertically summed traces", 31, 2, "nvs"},
    {"Number of horizontally stacked traces", 33, 2, "nhs"},
    {"Data use", 35, 2, "duse"},
    {"Source to receiver distance", 37, 4, "offset"},
    {"Receiver group elevation", 41, 4, "gelev"},
    {"Surface elevation at source", 45, 4, "selev"},
    {"Source depth below surface", 49, 4, "sdepth"},
    {"Datum elevation at receiver group", 53, 4, "gdel"},
    {"Datum elevation at source", 57, 4, "sdel"},
    {"Water depth at source", 61, 4, "swdep"},
    {"Water depth at group", 65, 4, "gwdep"},
    {"Scalar for elevations and depths", 69, 2, "scalel"},
    {"Scalar for coordinates", 71, 2, "scalco"},
    {"Source coordinate X", 73, 4, "sx"},
    {"Source coordinate Y", 77, 4, "sy"},
    {"Group coordinate X", 81, 4, "gx"},
    {"Group coordinate Y", 85, 4, "gy"},
    {"Coordinate units", 89, 2, "counit"},
    {"Weathering velocity", 91, 2, "wevel"},
    {"Subweathering velocity", 93, 2, "swevel"},
    {"Uphole time at source (ms)", 95, 2, "sut"},
    {"Uphole time at group (ms)", 97, 2, "gut"},
    {"Source static correction (ms)", 99, 2, "sstat"},
    {"Group static correction (ms)", 101, 2, "gstat"},
    {"Total static applied (ms)", 103, 2, "tstat"},
    {"Lag time A (ms)", 105, 2, "laga"},
    {"Lag time B (ms)", 107, 2, "lagb"},
    {"Delay recording time (ms)", 109, 2, "delrt"},
    {"Mute time start (ms)", 111, 2, "muts"},
    {"Mute time end (ms)", 113, 2, "mute"},
    {"Number of samples in this trace", 115, 2, "ns"},
    {"Sample interval (us)", 117, 2, "dt"},
    {"Gain type of field instruments", 119, 2, "gain"},
    {"Instrument gain constant (dB)", 121, 2, "igc"},
    {"Instrument early or initial gain (dB)", 123, 2, "igi"},
    {"Correlated", 125, 2, "corr"},
    {"Sweep frequency at start (Hz)", 127, 2, "sfs"},
    {"Sweep frequency at end (Hz)", 129, 2, "sfe"},
    {"Sweep length (ms)", 131, 2, "slen"},
    {"Sweep type", 133, 2, "styp"},
    {"Sweep trace taper length at start (ms)", 135, 2, "stas"},
    {"Sweep trace taper length at end (ms)", 137, 2, "stae"},
    {"Taper type", 139, 2, "tatyp"},
    {"Alias filter frequency (Hz)", 141, 2, "afilf"},
    {"Alias filter slope (dB/octave)", 143, 2, "afils"},
    {"Notch filter frequency (Hz)", 145, 2, "nofilf"},
    {"Notch filter slope (dB/octave)", 147, 2, "nofils"},
    {"Low-cut frequency (Hz)", 149, 2, "lcf"},
    {"High-cut frequency (Hz)", 151, 2, "hcf"},
    {"Low-cut slope (dB/octave)", 153, 2, "lcs"},
    {"High-cut slope (dB/octave)", 155, 2, "hcs"},
    {"Year data recorded", 157, 2, "year"},
    {"Day of year", 159, 2, "day"},
    {"Hour of day", 161, 2, "hour"},
    {"Minute of hour", 163, 2, "minute"},
    {"Second of minute", 165, 2, "sec"},
    {"Time basis code", 167, 2, "timbas"},
    {"Trace weighting factor", 169, 2, "trwf"},
    {"Geophone group number of roll switch position one", 171, 2, "grnors"},
    {"Geophone group number of first trace", 173, 2, "grnofr"},
    {"Geophone group number of last trace", 175, 2, "grnlof"},
    {"Gap size", 177, 2, "gaps"},
    {"Over travel", 179, 2, "otrav"},
    {"CDP X coordinate", 181, 4, "cdpx"},
    {"CDP Y coordinate", 185, 4, "cdpy"},
    {"In-line number", 189, 4, "inline"},
    {"Cross-line number", 193, 4, "crossline"},
    {"Shotpoint number", 197, 4, "sp"},
    {"Scalar for shotpoint number", 201, 2, "scalsp"},
    {"Trace value measurement unit", 203, 2, "trunit"},
    {"Transduction constant mantissa", 205, 4, "tdcm"},
    {"Transduction constant exponent", 209, 2, "tdce"},
    {"Transduction units", 211, 2, "tdunit"},
    {"Device/trace identifier", 213, 2, "devid"},
    {"Scalar for times", 215, 2, "scalt"},
    {"Source type/orientation", 217, 2, "stype"},
    {"Source energy direction mantissa", 219, 4, "sedm"},
    {"Source energy direction exponent", 223, 2, "sede"},
    {"Source measurement mantissa", 225, 4, "smm"},
    {"Source measurement exponent", 229, 2, "sme"},
    {"Source measurement unit", 231, 2, "smunit"},
    {"Unassigned", 233, 4, "unass1"},
    {"Unassigned", 237, 4, "unass2"},
};

// The other names the short names are known by.
constexpr struct {
  // Lower case only, because samename folds capitals in the typed name but not in the table's
  // text.
  const char* alias;
  // Has to equal a key in kFields letter for letter, or fieldnamed finds nothing for the alias and
  // returns nullptr.
  const char* key;
} kAliases[] = {{"ffid", "fldr"}, {"channel", "tracf"}};

// fieldofword's answers: the index in kFields of each word's field.
constexpr std::array<uint8_t, 121> kWordField = [] {
  // One entry more than there are words, so that word k is looked up as t[k] without an offset.
  // Entry 0 stays 0 and is not used, since fieldofword turns k = 0 away. A byte is wide enough as
  // long as kFields has at most 256 rows.
  std::array<uint8_t, 121> t{};
  // Carried from word to word and only ever moved forward, so the walk is right only while kFields
  // stays sorted by first byte and without gaps.
  size_t f = 0;
  for (int k = 1; k <= 120; ++k) {
    // The word's first byte, counted from 1 as in kFields: word 58 begins at byte 115, the "ns"
    // field.
    const int byte = 2 * k - 1;
    while (byte >= kFields[f].firstbyte + kFields[f].size) ++f;
    // Both words of a 4-byte field get the same index. Words 11 and 12 begin at bytes 21 and 23,
    // both below 21 + 4 = 25, so f stays at "cdp"; word 13 begins at 25 and moves it on to "cdpt".
    // Word 120 begins at byte 239, inside the last row (237 to 240), so f does not run off the
    // table.
    t[k] = static_cast<uint8_t>(f);
  }
  return t;
}();

// Compares ignoring ASCII case, but on one side only: a is folded to lower case and b must already
// be so. "CDP" matches the key "cdp", while a key spelled "CDP" would match no name at all.
bool samename(std::string_view a, std::string_view b) {
  // Keeps b[i] in range below, and keeps a short name from matching the start of a longer one
  // ("cdp" against "cdpt").
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folded by hand, so the result does not depend on the locale; characters outside A to Z are
    // compared as they are.
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run and callers own
// nothing.
std::span<const HeaderField> tracefields() { return kFields; }

// Works in two passes: an alias is first replaced by its key, then the key is searched for in
// kFields. The pointer returned leads into that constant table, so it may be kept and must not be
// freed. An empty name matches no row.
const HeaderField* fieldnamed(std::string_view name) {
  // "FFID" becomes "fldr" here, and the search below then finds the field at byte 9.
  for (const auto& a : kAliases)
    if (samename(name, a.alias)) name = a.key;
  for (const HeaderField& f : kFields)
    if (samename(name, f.key)) return &f;
  return nullptr;
}

// Start and size must both match: (115, 2) gives "ns", while (115, 4) and (116, 2) give the empty
// view.
std::string_view fieldkey(int firstbyte, int size) {
  for (const HeaderField& f : kFields)
    if (f.firstbyte == firstbyte && f.size == size) return f.key;
  return {};
}

// The range test comes first because k indexes the table directly. Words of one 4-byte field give
// the same pointer, so callers can compare pointers to see whether two words belong together.
const HeaderField* fieldofword(int k) { return k >= 1 && k <= 120 ? &kFields[kWordField[k]] : nullptr; }

}  // namespace tarnell
