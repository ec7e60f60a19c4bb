// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/su.h"

#include <memory>

#include "formats/samplecodes.h"

namespace tarnell {

using namespace segyrecords;

namespace {

constexpr int kIeeeFloat = 5;  // the sample format code of SU's samples

// SU: the first trace header in the byte order in which it is plausible.
// Either order can give a count that fits the file (a big-endian count of
// 256 reads as 1 in little-endian), so the order is chosen by the most
// telling sign that holds in one of them: the second trace header, where
// the first one's length puts it, has the same count and interval (or the
// file is that one trace); then the file holds whole traces of that
// length; then the first header alone. An interval of 0 is common: the
// interval is then assumed. The traces are read by their own counts.
std::string suheaders(int32_t h, int64_t size, TraceFormat& f) {
  f.format = DataFormat::su;
  f.samplecode = kIeeeFloat;
  f.samplebytes = 4;
  unsigned char raw[kHeaderBytes], second[kHeaderBytes];
  if (!headerat(h, 0, raw)) return "The SU file ends inside its first trace header.";
  auto sign = [&](int tier) {
    const TraceFields t = fieldsof(f, raw);
    // A count past the engine's limit is still the file's where the traces
    // bear it out: the open then refuses it with its own message.
    if (t.samples < 1 || t.samples > (tier == 2 ? kMaxSamples : 65535)) return false;
    const int64_t record = recordbytes(f, t.samples);
    if (record > size) return false;
    if (tier == 1) return size % record == 0;
    if (tier == 2) return true;
    if (size == record) return true;
    if (!headerat(h, record, second)) return false;
    const TraceFields n = fieldsof(f, second);
    return n.samples == t.samples && n.interval == t.interval;
  };
  for (int tier : {0, 1, 2})
    for (ByteOrder o : {ByteOrder::little, ByteOrder::big}) {
      f.order = o;
      if (!sign(tier)) continue;
      const TraceFields t = fieldsof(f, raw);
      auto l = std::make_shared<SegyLayout>();
      l->order = o, l->samplecode = kIeeeFloat, l->samplebytes = 4;
      l->counts = SampleCounts::traces;
      l->dataoffset = 0, l->dataend = size;
      l->intervalfrom = t.interval > 0 ? IntervalFrom::trace : IntervalFrom::assumed;
      l->interval = t.interval > 0 ? t.interval : kAssumedInterval;
      l->samples = t.samples;
      l->firstid = int16at(raw + 28, o);  // the trace identification code, bytes 29-30
      f.layout = l;
      f.bininterval = engineinterval(l->interval);
      if (size % recordbytes(f, t.samples) == 0) f.tracecount = size / recordbytes(f, t.samples);
      f.datatype = -1;
      return {};
    }
  f.order = ByteOrder::little;
  return "The first SU trace header gives no valid sample count or interval.";
}

class SuReader final : public SegyReader {
 public:
  Claim recognise(const FileStart& s, TraceFormat& f, std::string& why) const override {
    if (!hasextension(s.path, ".su")) return Claim::no;
    why = suheaders(s.handle, s.size, f);
    if (why.empty()) why = traces(s.handle, f);
    return why.empty() ? Claim::yes : Claim::refused;
  }

  std::string name(const TraceFormat& f) const override { return "SU, " + samplesandorder(f); }
};

}  // namespace

const FormatReader& sureader() {
  static const SuReader reader;
  return reader;
}

}  // namespace tarnell
