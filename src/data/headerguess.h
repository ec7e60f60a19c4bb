// Guess Header Roles: where a file seems to keep its field record, channel,
// CDP, offset, inline, crossline and source and receiver coordinates, from
// the patterns of the values in its first traces.
//
// Every 2- and 4-byte position of the trace header is a candidate (a
// position whose values are those of an overlapping wider one, as the low
// half of a 4-byte field, is left out for it). The patterns:
// - the gathers: the candidate that is constant within runs of traces and
//   steps by one regular amount between them, the smaller the step the
//   likelier, sets the runs the other patterns are measured in;
// - a gather key (field record, inline, CDP of CDP-sorted data) is constant
//   within those runs and changes at each; source coordinates do the same
//   with large values;
// - a count within the gather (channel, crossline of an inline) steps by
//   one within each run and starts each run at the same value; the offset
//   steps by more; the CDP of shot records steps within the run but starts
//   each run elsewhere (the spread rolls on), and so do receiver
//   coordinates, with large values.
// Each role's candidates are ranked by how well they fit (0 to 1), a little
// in favour of the role's standard place, best first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/headermap.h"

namespace tarnell {

// The most traces the guess reads.
inline constexpr int kGuessTraces = 2000;

struct GuessCandidate {
  KeyField field;
  double confidence = 0;  // 0 to 1
};

struct RoleGuess {
  std::string role;   // "fldr", "channel", "cdp", "offset", "inline", "crossline", "sx", "sy", "gx", "gy"
  KeyField standard;  // where the standard keeps it
  std::vector<GuessCandidate> candidates;  // best first, at most 3; empty when nothing fits
};

// Ranks the positions of the headers (240 bytes each, `count` of them, in
// `order`) for every role, in the order of the roles above.
std::vector<RoleGuess> guessroles(const unsigned char* headers, int64_t count, ByteOrder order);

// The ranking as lines "role byte:size confidence[ byte:size confidence...]"
// (confidence with two decimals), one line a role that has a candidate.
std::string guesstext(const std::vector<RoleGuess>& guesses);

// The header map the best candidates give, for the roles it holds.
HeaderMap guessedmap(const std::vector<RoleGuess>& guesses, const HeaderMap& from);

}  // namespace tarnell
