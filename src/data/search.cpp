// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/search.h"

#include <algorithm>
#include <cerrno>

#include "data/fileapi.h"
#include "formats/fieldnames.h"
#include "formats/tracefile.h"
#include "library/lowfile.h"
#include "library/numtext.h"
#include "viewer.h"

namespace tarnell {

namespace {

SearchEnd refuse(Viewer& v, const std::string& text) {
  v.msgtext = text;
  v.show(Buttons::OK, Icon::Critical, "Tarnell Search Error");
  return SearchEnd::Refused;
}

// Opens the data file again by its name in place of the open handle; false
// (after the file routines' message, which may retry) when the name cannot be
// opened, and the open handle stays.
bool reopen(Viewer& v) {
  OpenFileState& f = v.file;
  for (;;) {
    const int32_t h = fileopener(v, f.datafilename, 5);
    if (h >= 0) {
      lclose(f.datafile);
      f.datafile = h;
      return true;
    }
    const int err = lasterror();
    v.setbusy(false);
    if (reportfileerror(v, err) != 0) return false;
  }
}

// The header word the dialog's "Header index value" names: its number, or,
// in a file tabled by the standard fields (SEG-Y, SU), a field's short name
// ("cdp", "offset", "inline", without regard to case): the word the field
// begins in. 0 when it names none.
double searchedword(const TraceFormat& f, const std::string& text) {
  if (readerof(f).tablesfields()) {
    const size_t from = text.find_first_not_of(' '), to = text.find_last_not_of(' ');
    if (from != std::string::npos)
      if (const HeaderField* field = fieldnamed(std::string_view(text).substr(from, to - from + 1)))
        return (field->firstbyte + 1) / 2;
  }
  return parsevalue(text);
}

}  // namespace

void editsear_load(Viewer& v, EditsearState& d) {
  d.searchword = v.file.keyword1;
  d.Text2 = inttext(d.searchword);
  const bool inheader = d.searchword >= 0 && d.searchword <= 120;
  d.Text1 = inttext((inheader ? headervalue(v.buf, d.searchword) : 0) + 1);
  d.stopflag = true;
}

SearchEnd editsear_search(Viewer& v, EditsearState& d) {
  OpenFileState& f = v.file;
  TraceBuffers& b = v.buf;

  d.command2enabled = true;
  const double wordnumber = searchedword(b.format, d.Text2);
  const double value = parsevalue(d.Text1);
  if (!(wordnumber >= 1 && wordnumber <= 120)) return refuse(v, "Header index value out of range. 0<x<121");
  std::string range;
  if (!readerof(b.format).searchable(b.format, static_cast<int>(wordnumber), value, range))
    return refuse(v, "Search value out of range. " + range);

  v.setbusy(true);
  d.stopflag = false;
  d.Text3 = "Searching..";

  // Start again from the first trace of the gather on display, in the file
  // as it is now named. When the name opens no more (deleted, replaced by
  // something that is not a file), the user is told and the file that is
  // open is searched: it still reads, so the plot and Next keep working.
  if (!reopen(v)) v.setbusy(true);
  int64_t p = llseek(f.datafile, std::max(v.plot.gatherpos, b.format.dataoffset), 0);

  int16_t k = 1;
  r16(wordnumber, k);  // 1..120 after the test above
  int64_t lastvalue = 0;
  for (;;) {
    lastvalue = headervalue(b, k);
    const int32_t got = readtraceheader(b, f.datafile);  // a read error is told there
    if (got < 0 && lasterror() != EBADF) {
      // A read error given up ends the search where it is, not as the end of the file.
      llseek(f.datafile, p, 0);
      v.setbusy(false);
      d.Text3 = "Last record is " + inttext(lastvalue);
      return SearchEnd::Stopped;
    }
    if (got <= 0) break;
    settraceformat(b);
    if (b.tracebytes < 2) break;
    const int64_t found = headervalue(b, k);
    if (found == value) {
      llseek(f.datafile, p, 0);
      v.plot.gatherpos = p;
      d.Text3 = "Record " + inttext(found) + " found!";
      v.setbusy(false);
      d.visible = false;
      return SearchEnd::Hit;
    }
    // Skip the samples: one seek, whose result is the next trace's position.
    p = llseek(f.datafile, p + kHeaderBytes + static_cast<int64_t>(b.tracebytes), 0);
    v.platform.yield();
    if (d.unloaded) {
      v.setbusy(false);
      return SearchEnd::Unloaded;
    }
    if (d.stopflag) {
      v.setbusy(false);
      d.Text3 = "Last record is " + inttext(headervalue(b, k));  // the record just examined
      return SearchEnd::Stopped;
    }
  }

  // End of the file (or a trace without samples): rewind to the first trace.
  v.msgtext = "End of file reached." + crlf + "Rewinding input file" + crlf + "Press SEARCH to continue";
  v.setbusy(false);
  v.show(Buttons::OK, Icon::None, "");
  llseek(f.datafile, 0, 0);
  readtraceheader(b, f.datafile);
  settraceformat(b);
  llseek(f.datafile, 0, 0);
  v.plot.gatherpos = 0;
  if (d.unloaded) return SearchEnd::Unloaded;
  d.Text3 = "Last record is " + inttext(lastvalue);
  return SearchEnd::EndOfFile;
}

void editsear_stopdone(EditsearState& d) {
  if (d.stopflag) d.visible = false;
  d.stopflag = true;
}

}  // namespace tarnell
