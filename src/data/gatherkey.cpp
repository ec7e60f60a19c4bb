#include "data/gatherkey.h"

#include <algorithm>

namespace tarnell {

namespace {

// The candidates in the order that breaks the last ties.
constexpr Role kOrder[] = {Role::fieldrecord, Role::cdp, Role::inlinenum, Role::sourcepoint, Role::crossline};

// The key a sorting code names, if any: 1 as recorded (field records), 2 CDP ensembles.
bool named(int sortingcode, Role r) {
  return (sortingcode == 1 && r == Role::fieldrecord) || (sortingcode == 2 && r == Role::cdp);
}

// What a sorting code says, for the reason line.
std::string sortingsays(int code) {
  switch (code) {
    case 1: return "as recorded";
    case 2: return "CDP gathers";
    case 3: return "single fold continuous profile";
    case 4: return "stacked";
    default: return {};
  }
}

// "; the sorting code 4 says stacked", or that it agrees; empty without one.
std::string sortingnote(int code, bool agrees) {
  if (code < 0) return {};
  if (code == 0) return "; the file gives no sorting code";
  if (agrees) return "; the sorting code " + std::to_string(code) + " agrees";
  const std::string says = sortingsays(code);
  if (says.empty()) return "; the sorting code " + std::to_string(code) + " names no key";
  return "; the sorting code " + std::to_string(code) + " says " + says;
}

}  // namespace

std::string gatherprefix(Role r) {
  switch (r) {
    case Role::fieldrecord: return " File # ";
    case Role::channel: return " Channel # ";
    case Role::sourcepoint: return " SP # ";
    case Role::cdp: return " CDP # ";
    case Role::offset: return " Offset # ";
    case Role::inlinenum: return " Inline # ";
    case Role::crossline: return " Crossline # ";
    default: return " Gather # ";
  }
}

std::string gathersby(Role r, KeyField f) {
  return std::string(" Gathers by ") + roletitle(r) + " (bytes " + std::to_string(f.byte) + "-" +
         std::to_string(f.byte + f.size - 1) + ")";
}

KeyDecision::KeyDecision(const HeaderMap& map, ByteOrder order, int sortingcode)
    : map_(map), order_(order), sorting_(sortingcode) {
  for (int i = 0; i < kCandidates; ++i) {
    runs_[i].role = kOrder[i];
    runs_[i].field = map[kOrder[i]];
  }
}

void KeyDecision::add(const unsigned char* raw) {
  if (keyvalue(raw, runs_[1].field, order_) != keyvalue(raw, runs_[4].field, order_)) cdpiscrossline_ = false;
  for (Runs& r : runs_) {
    const int64_t v = keyvalue(raw, r.field, order_);
    if (seen_ > 0 && v != r.last) {
      if (r.current == 1) ++r.singles;
      else r.lengths.push_back(static_cast<int32_t>(r.current));
      r.current = 0;
    }
    r.last = v;
    ++r.current;
  }
  ++seen_;
}

int64_t KeyDecision::runlength(const Runs& r, bool wholefile) const {
  std::vector<int32_t> l = r.lengths;
  int64_t singles = r.singles;
  // The run in hand is whole when the file ends with it; a key that never
  // changed has one run and does not change between runs.
  if (wholefile && (!l.empty() || singles > 0)) {
    if (r.current == 1) ++singles;
    else l.push_back(static_cast<int32_t>(r.current));
  }
  if (l.empty()) return 0;
  int64_t inruns = 0;
  for (int32_t n : l) inruns += n;
  // Runs of one trace here and there (a missing trace) leave a key its
  // gathers; a key that mostly changes every trace has none.
  if (inruns < singles) return 0;
  std::nth_element(l.begin(), l.begin() + l.size() / 2, l.end());
  return l[l.size() / 2];
}

bool KeyDecision::done() const {
  if (seen_ >= kKeyTraces) return true;
  const GatherKey k = decide(false);
  if (k.section) return false;
  const Runs* win = nullptr;
  for (const Runs& r : runs_)
    if (r.role == k.role) win = &r;
  if (win->lengths.size() < 2) return false;
  const int64_t length = runlength(*win, false);
  for (const Runs& r : runs_) {
    if (&r == win) continue;
    const int64_t other = runlength(r, false);
    // A key of runs as short loses the tie it has lost so far.
    const bool longer = other >= length || (other == 0 && r.current > length);
    const bool everytrace = other == 0 && r.lengths.empty() && r.singles >= 2 * length;
    if (!longer && !everytrace) return false;
  }
  return true;
}

GatherKey KeyDecision::decide(bool wholefile) const {
  GatherKey k;
  const Runs* best = nullptr;
  int64_t bestlength = 0;
  for (const Runs& r : runs_) {
    const int64_t n = runlength(r, wholefile);
    if (n == 0) continue;
    // A CDP field that holds the crossline on every trace is the crossline.
    if (r.role == Role::cdp && cdpiscrossline_ && runlength(runs_[4], wholefile) == n) continue;
    const bool better =
        !best || n < bestlength || (n == bestlength && named(sorting_, r.role) && !named(sorting_, best->role));
    if (better) best = &r, bestlength = n;
  }
  // A file that is all one gather of the key its sorting code names (a
  // single shot record) is that gather.
  if (!best && wholefile && seen_ > 1)
    for (const Runs& r : runs_)
      if (named(sorting_, r.role) && r.lengths.empty() && r.singles == 0 && r.last != 0) best = &r;
  if (!best) {
    k.reason = " A stacked section: no key forms gathers" + sortingnote(sorting_, sorting_ == 4);
    return k;
  }
  k.section = false;
  k.role = best->role;
  k.field = best->field;
  k.reason = gathersby(k.role, k.field) + sortingnote(sorting_, named(sorting_, k.role));
  return k;
}

}  // namespace tarnell
