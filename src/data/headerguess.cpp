#include "data/headerguess.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace tarnell {

namespace {

enum class Pattern { key, count, offset, roll, sourcexy, receiverxy, slowline, fastline };

struct RoleSpec {
  const char* name;
  KeyField standard;
  Pattern pattern;
};

constexpr RoleSpec kGuessRoles[] = {
    {"fldr", {9, 4}, Pattern::key},          {"channel", {13, 4}, Pattern::count},
    {"cdp", {21, 4}, Pattern::roll},         {"offset", {37, 4}, Pattern::offset},
    {"inline", {189, 4}, Pattern::slowline}, {"crossline", {193, 4}, Pattern::fastline},
    {"sx", {73, 4}, Pattern::sourcexy},      {"sy", {77, 4}, Pattern::sourcexy},
    {"gx", {81, 4}, Pattern::receiverxy},    {"gy", {85, 4}, Pattern::receiverxy},
};

constexpr double kBig = 10000;       // coordinates are at least this large somewhere
constexpr double kSmall = 100000;    // keys and counts stay below this
constexpr int64_t kBigStep = 65536;  // coordinates step by less between stations

// The likelier the smaller the step: 1 for a step of one, 1/3 for 256.
double stepfactor(int64_t step) {
  const double a = std::fabs(static_cast<double>(step));
  return a <= 1 ? 1.0 : 1.0 / (1.0 + 0.25 * std::log2(a));
}

// The most common value of v and the part of v it makes up (0 for none).
std::pair<int64_t, double> mode(std::vector<int64_t>& v) {
  if (v.empty()) return {0, 0.0};
  std::sort(v.begin(), v.end());
  int64_t best = v[0];
  size_t bestn = 0;
  for (size_t i = 0; i < v.size();) {
    size_t j = i;
    while (j < v.size() && v[j] == v[i]) ++j;
    if (j - i > bestn) best = v[i], bestn = j - i;
    i = j;
  }
  return {best, static_cast<double>(bestn) / static_cast<double>(v.size())};
}

struct Candidate {
  KeyField field;
  std::vector<int64_t> x;
  int64_t largest = 0;  // the largest magnitude
  // Its changing bytes run together up to its lowest-order one, as an
  // integer's do; else it is a field seen a byte shifted, or parts of two.
  bool whole = true;
};

// How a candidate runs on its own: constant within runs, a regular small
// step between them. 0 for one that does not.
double keyscore(const std::vector<int64_t>& x) {
  const size_t n = x.size();
  size_t changes = 0;
  std::vector<int64_t> steps;
  for (size_t i = 1; i < n; ++i)
    if (x[i] != x[i - 1]) ++changes, steps.push_back(x[i] - x[i - 1]);
  if (changes == 0 || n < 3) return 0;
  const double constancy = 1.0 - static_cast<double>(changes) / static_cast<double>(n - 1);
  if (constancy < 0.5) return 0;
  auto [step, regular] = mode(steps);
  return regular * stepfactor(step) * std::min(1.0, constancy / 0.75);
}

// What a candidate does in the gathers (runs [starts[j], starts[j+1])).
struct InGathers {
  double keyness = 0;     // constant within the runs, changing at each boundary
  int64_t between = 0;    // the commonest step between runs
  double betweenreg = 0;  // how regular that step is
  int64_t within = 0;     // the commonest step within runs
  double withinreg = 0;   // how regular that step is
  double samestart = 0;   // part of the runs after the first that start at its start value
};

InGathers ingathers(const std::vector<int64_t>& x, const std::vector<size_t>& starts) {
  InGathers g;
  size_t pairs = 0, constant = 0, boundaries = 0, changed = 0, same = 0;
  std::vector<int64_t> within, between;
  for (size_t j = 0; j + 1 < starts.size(); ++j) {
    const size_t a = starts[j], b = starts[j + 1];
    for (size_t i = a + 1; i < b; ++i) {
      ++pairs;
      if (x[i] == x[i - 1]) ++constant;
      within.push_back(x[i] - x[i - 1]);
    }
    if (j > 0) {
      ++boundaries;
      if (x[a] != x[a - 1]) ++changed;
      between.push_back(x[a] - x[starts[j - 1]]);
    }
    if (j > 0 && x[a] == x[starts[0]]) ++same;
  }
  if (pairs == 0 || boundaries == 0) return g;
  g.keyness = static_cast<double>(constant) / pairs * static_cast<double>(changed) / boundaries;
  std::tie(g.between, g.betweenreg) = mode(between);
  if (g.between == 0) g.betweenreg = 0;  // each run back at the same value: no key
  std::tie(g.within, g.withinreg) = mode(within);
  if (g.within == 0) g.withinreg = 0;
  g.samestart = static_cast<double>(same) / static_cast<double>(boundaries);
  return g;
}

double score(Pattern p, const Candidate& c, const InGathers& g) {
  const double small = c.largest < kSmall ? 1.0 : 0.3;
  const double big = std::min(1.0, static_cast<double>(c.largest) / kBig);
  const double key = g.keyness * g.betweenreg * stepfactor(g.between) * small;
  const double count = g.withinreg * g.samestart * (std::llabs(g.within) == 1 ? 1.0 : 0.3) * small;
  switch (p) {
    case Pattern::key: return key;
    case Pattern::sourcexy: return g.keyness * g.betweenreg * big * (std::llabs(g.between) < kBigStep ? 1.0 : 0.5);
    case Pattern::count: return count;
    // Inline and crossline: the gather key in the sort order of the file,
    // the count within it in the other; which is which the pattern favours
    // only a little, so that the standard places decide a flipped sort.
    case Pattern::slowline: return std::max(key, 0.9 * count);
    case Pattern::fastline: return std::max(0.9 * key, count);
    case Pattern::offset:
      return g.withinreg * g.samestart * (std::llabs(g.within) > 1 ? 1.0 : 0.4) * (c.largest < 1000000 ? 1.0 : 0.3);
    // The CDP: the gather key of CDP-sorted data, or rolling on with the
    // spread in shot records.
    case Pattern::roll: return std::max(0.8 * key, g.withinreg * (1.0 - g.samestart) * stepfactor(g.within) * small);
    case Pattern::receiverxy:
      return g.withinreg * (1.0 - g.samestart) * big * (std::llabs(g.within) < kBigStep ? 1.0 : 0.5);
  }
  return 0;
}

// The field's changing bytes (live) run together and end at its lowest-order byte.
bool wholefield(KeyField f, const std::array<bool, 241>& live, ByteOrder order) {
  std::vector<bool> l;
  for (int i = 0; i < f.size; ++i) l.push_back(live[f.byte + i]);
  if (order == ByteOrder::little) std::reverse(l.begin(), l.end());
  // Most significant first: fixed bytes, then changing ones to the end.
  size_t i = 0;
  while (i < l.size() && !l[i]) ++i;
  for (; i < l.size(); ++i)
    if (!l[i]) return false;
  return true;
}

bool overlaps(KeyField a, KeyField b) { return a.byte < b.byte + b.size && b.byte < a.byte + a.size; }

// The candidate's standing against the standard places: its own role's is favoured.
double prior(KeyField f, const RoleSpec& role) { return f == role.standard ? 1.0 : 0.85; }

}  // namespace

std::vector<RoleGuess> guessroles(const unsigned char* headers, int64_t count, ByteOrder order) {
  const int64_t n = std::min<int64_t>(count, kGuessTraces);
  std::array<bool, 241> live{};
  for (int64_t t = 1; t < n; ++t)
    for (int b = 0; b < 240; ++b) live[b + 1] = live[b + 1] || headers[t * 240 + b] != headers[b];
  std::vector<Candidate> cands;
  // Wider fields first, then by byte: a position whose values repeat those of
  // an overlapping one already kept adds nothing.
  for (int16_t size : {int16_t{4}, int16_t{2}})
    for (int16_t byte = 1; byte + size - 1 <= 240; ++byte) {
      Candidate c{{byte, size}, {}, 0};
      c.x.reserve(static_cast<size_t>(n));
      for (int64_t t = 0; t < n; ++t) {
        const int64_t v = keyvalue(headers + t * 240, c.field, order);
        c.x.push_back(v);
        c.largest = std::max<int64_t>(c.largest, std::llabs(v));
      }
      if (std::all_of(c.x.begin(), c.x.end(), [&](int64_t v) { return v == c.x[0]; })) continue;
      c.whole = wholefield(c.field, live, order);
      const bool twin = std::any_of(cands.begin(), cands.end(),
                                    [&](const Candidate& k) { return overlaps(k.field, c.field) && k.x == c.x; });
      if (!twin) cands.push_back(std::move(c));
    }

  // The gathers: the runs of a candidate that runs like a gather key and
  // whose runs each have a value of their own (a field seen shifted by a
  // byte, as the offset's upper bytes, runs too but comes back); of those
  // that run nearly as well as the best, the one of the shortest runs (in 3D
  // prestack data the inline runs too, over many CDP gathers).
  std::vector<double> keyscores;
  std::vector<size_t> runcounts;
  double best = 0;
  for (const Candidate& c : cands) {
    std::vector<int64_t> values;
    for (size_t t = 0; t < c.x.size(); ++t)
      if (t == 0 || c.x[t] != c.x[t - 1]) values.push_back(c.x[t]);
    runcounts.push_back(values.size());
    std::sort(values.begin(), values.end());
    const size_t distinct = static_cast<size_t>(std::unique(values.begin(), values.end()) - values.begin());
    const double own = static_cast<double>(distinct) / static_cast<double>(runcounts.back());
    best = std::max(best, keyscores.emplace_back(own >= 0.9 && c.whole ? keyscore(c.x) : 0.0));
  }
  const Candidate* gather = nullptr;
  size_t mostruns = 0;
  for (size_t i = 0; i < cands.size(); ++i)
    if (best > 0 && keyscores[i] >= 0.85 * best && runcounts[i] > mostruns) mostruns = runcounts[i], gather = &cands[i];
  std::vector<size_t> starts;
  if (gather) {
    for (size_t i = 0; i < gather->x.size(); ++i)
      if (i == 0 || gather->x[i] != gather->x[i - 1]) starts.push_back(i);
    starts.push_back(gather->x.size());
  }
  std::vector<InGathers> in;
  in.reserve(cands.size());
  for (const Candidate& c : cands) in.push_back(ingathers(c.x, starts));

  std::vector<RoleGuess> out;
  for (const RoleSpec& r : kGuessRoles) {
    RoleGuess g{r.name, r.standard, {}};
    std::vector<GuessCandidate> all;
    for (size_t i = 0; i < cands.size(); ++i) {
      const double s = score(r.pattern, cands[i], in[i]) * prior(cands[i].field, r) * (cands[i].whole ? 1.0 : 0.5);
      if (s >= 0.05) all.push_back({cands[i].field, s});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const GuessCandidate& a, const GuessCandidate& b) { return a.confidence > b.confidence; });
    if (all.size() > 3) all.resize(3);
    g.candidates = std::move(all);
    out.push_back(std::move(g));
  }
  return out;
}

std::string guesstext(const std::vector<RoleGuess>& guesses) {
  std::string out;
  for (const RoleGuess& g : guesses) {
    if (g.candidates.empty()) continue;
    out += g.role;
    for (const GuessCandidate& c : g.candidates) {
      char conf[16];
      std::snprintf(conf, sizeof conf, "%.2f", c.confidence);
      out += " " + keyfieldtext(c.field) + " " + conf;
    }
    out += "\n";
  }
  return out;
}

HeaderMap guessedmap(const std::vector<RoleGuess>& guesses, const HeaderMap& from) {
  HeaderMap m = from;
  for (const RoleGuess& g : guesses) {
    const std::optional<Role> r = roleofname(g.role);
    if (r && !g.candidates.empty()) m[*r] = g.candidates.front().field;
  }
  return m;
}

}  // namespace tarnell
