// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/reader.h"

#include <vector>

#include "formats/native.h"
#include "formats/segy.h"
#include "formats/su.h"
#include "library/lowfile.h"
#include "library/proclib.h"

namespace tarnell {

namespace {

constexpr int64_t kFileHeaders = 3600;  // what a reader is shown of the file's start

}  // namespace

const FormatReader& readerof(DataFormat format) {
  switch (format) {
    case DataFormat::segy: return segyreader();
    case DataFormat::su: return sureader();
    case DataFormat::native: break;
  }
  // Also reached by a value outside the enumeration, so a reader always comes back.
  return nativereader();
}

std::string recogniseformat(int32_t h, const std::string& path, TraceFormat& f) {
  f = TraceFormat{};
  // Seeking to the end gives the size but moves the handle, hence the seek back before the read.
  const int64_t size = llseek(h, 0, 2);
  std::vector<unsigned char> head(kFileHeaders);
  if (!(size >= kFileHeaders && llseek(h, 0, 0) == 0 && hreed(head.data(), h, kFileHeaders) > 0)) head.clear();
  const FileStart start{h, path, size, head};
  std::string why;
  // The order matters: the native reader claims every file, so it comes last and the loop always
  // ends in a break.
  for (const FormatReader* reader : {&segyreader(), &sureader(), &nativereader()}) {
    const Claim claim = reader->recognise(start, f, why);
    if (claim == Claim::no) continue;
    // Drops whatever the refusing reader had filled in; its reason stays in why.
    if (claim == Claim::refused) f = TraceFormat{};
    break;
  }
  llseek(h, 0, 0);
  return why;
}

int64_t headervalue(const TraceBuffers& b, int k) {
  if (k < 0 || k > 120) return 0;
  // Word 0 has no bytes in the raw header, so it is taken from trhead without asking the reader.
  if (k == 0) return b.trhead[0];
  return readerof(b.format).wordvalue(b.format, b.rawheader.data(), b.trhead.data(), k);
}

int64_t fieldmin(const TraceFormat& f, int k) { return readerof(f).fieldmin(f, k); }
int64_t fieldmax(const TraceFormat& f, int k) { return readerof(f).fieldmax(f, k); }
std::string formatname(const TraceFormat& f) { return readerof(f).name(f); }

}  // namespace tarnell
