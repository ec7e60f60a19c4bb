// The gather key of a SEG-Y or SU file, found from its trace headers.
//
// The sorting code of the binary header is only a hint: writers leave it 0,
// or at 1 after sorting the traces, or at 4 on prestack data. What decides
// is how the candidate keys run in the first traces (up to kKeyTraces):
// field record, CDP, inline, crossline and energy source point, at the
// bytes the header map gives them. A key qualifies when its equal values
// form runs of more than one trace that change from run to run; of those,
// the one with the shortest runs is the gather (in 3D prestack data inline,
// crossline and CDP all run: the CDP's runs are the gathers). Ties go to
// the key the sorting code names (1 field record, 2 CDP), then to the order
// field record, CDP, inline, energy source point, crossline (except that a
// CDP field holding the crossline on every trace is taken as the crossline,
// which is what it is). When no key
// qualifies (every key changes at every trace, as in a stacked line) the
// file is a section.
//
// KeyDecision is fed one header after another; done() says when it has seen
// enough (two whole gathers of the key that wins, and no other key can still
// win), so the reader stops early on files whose gathers are narrow.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/headermap.h"

namespace tarnell {

// The most traces the decision looks at.
inline constexpr int kKeyTraces = 10000;

// What the decision found.
struct GatherKey {
  bool section = true;            // no key: a stacked section
  Role role = Role::fieldrecord;  // the key, when not a section
  KeyField field;                 // where the file keeps it
  std::string reason;             // File Information's line: " Gathers by inline (bytes 189-192); ..."
};

class KeyDecision {
 public:
  // sortingcode: the binary header's (-1 where the format has none, as SU).
  KeyDecision(const HeaderMap& map, ByteOrder order, int sortingcode);
  // One more trace header (240 bytes).
  void add(const unsigned char* raw);
  // Enough traces seen to decide (always true after kKeyTraces).
  bool done() const;
  // The decision on what was seen; wholefile: the traces seen are all the
  // file has (its last run is whole).
  GatherKey decide(bool wholefile) const;
  int64_t seen() const { return seen_; }

 private:
  static constexpr int kCandidates = 5;
  struct Runs {
    KeyField field;
    Role role;
    int64_t last = 0;              // the value of the run in hand
    int64_t current = 0;           // traces of the run in hand
    int64_t singles = 0;           // whole runs of one trace
    std::vector<int32_t> lengths;  // lengths of the whole runs of more than one trace
  };
  // The typical whole-run length of a key (0: it does not qualify).
  int64_t runlength(const Runs& r, bool wholefile) const;
  HeaderMap map_;
  ByteOrder order_;
  int sorting_;
  int64_t seen_ = 0;
  bool cdpiscrossline_ = true;  // the CDP has held the crossline's value on every trace
  std::array<Runs, kCandidates> runs_;
};

// The key that the reader's label names: " Inline # ", " CDP # ", ...
std::string gatherprefix(Role r);
// " Gathers by offset (bytes 37-40)": the key and where it is read.
std::string gathersby(Role r, KeyField f);

}  // namespace tarnell
