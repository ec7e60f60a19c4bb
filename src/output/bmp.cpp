// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/bmp.h"

#include <cctype>
#include <functional>
#include <vector>

#include "data/fileapi.h"
#include "library/blanks.h"
#include "library/picture.h"
#include "library/replacefile.h"
#include "viewer.h"

namespace tarnell {

namespace {

// BMP numbers are little-endian; writing byte by byte gives that order on any host.
void put16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Returns false only for a picture that is too large. When put returns false the rows stop but the
// result is still true, so the caller must keep its own record of a failed put, as writebmp does
// in its ReplaceFile.
bool encodebmp(const Picture& picture, const std::function<bool(const unsigned char*, size_t)>& put,
               std::string* reason) {
  const int w = picture.width(), h = picture.height();
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3) & ~3
  // = 16, a width of 4 stays at 12.
  const size_t rowbytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
  const size_t imagebytes = rowbytes * static_cast<size_t>(h);
  // The size field in the header has 32 bits. The test comes before the first put, so a refused
  // picture produces no output at all.
  if (imagebytes + 54 > 0xFFFFFFFFu) {
    if (reason) *reason = "The picture is too large for a BMP file.";
    return false;
  }
  std::vector<unsigned char> head(54, 0);
  head[0] = 'B';
  head[1] = 'M';
  put32(head, 2, static_cast<uint32_t>(54 + imagebytes));
  put32(head, 10, 54);
  // The 40-byte info header starts at offset 14, which puts the pixels at 14 + 40 = 54. Fields not
  // set here stay 0; for the compression field that means plain, uncompressed rows.
  put32(head, 14, 40);
  put32(head, 18, static_cast<uint32_t>(w));
  put32(head, 22, static_cast<uint32_t>(h));  // positive: rows bottom-up
  put16(head, 26, 1);
  put16(head, 28, 24);
  put32(head, 34, static_cast<uint32_t>(imagebytes));
  put32(head, 38, 3780);  // 96 pixels per inch
  put32(head, 42, 3780);

  bool going = put(head.data(), head.size());
  // Reused for every row; the loop writes only the first 3 * w bytes, so the padding stays 0.
  std::vector<unsigned char> row(rowbytes, 0);
  for (int y = h - 1; going && y >= 0; --y) {
    const uint32_t* src = picture.bits() + static_cast<size_t>(y) * picture.stride();
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(src[x] & 0xFF);              // blue
      row[3 * x + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);   // green
      row[3 * x + 2] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);  // red
    }
    going = put(row.data(), rowbytes);
  }
  return true;
}

bool writebmp(const Picture& picture, const std::string& path, std::string* reason) {
  ReplaceFile out;
  bool opened = false;
  const bool fits = encodebmp(
      picture,
      [&](const unsigned char* p, size_t n) {
        // Opening waits for the first bytes, so a picture refused for its size never reaches the
        // target. The results of open and write can be dropped because the first error sticks and
        // commit returns it.
        if (!opened) out.open(path), opened = true;
        out.write(p, n);
        return out.error() == 0;
      },
      reason);
  if (!fits) return false;
  if (out.commit() == 0) return true;
  if (reason) *reason = out.reason();
  return false;
}

// Only the part after the last slash is put in capitals, since folder names may be case-sensitive:
// "/home/pic.bmp" becomes "/home/PIC.BMP".
std::string bmpsavename(const std::string& chosen) {
  std::string name = trimblanks(chosen);
  size_t slash = name.find_last_of('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  name = name.substr(0, start) + trimblanks(name.substr(start));
  for (size_t i = start; i < name.size(); ++i)
    name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return name;
}

bool isdataname(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A slash after the last dot means the dot belongs to a folder, as in "/a.su/line", which has no
  // extension.
  if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
  std::string ext = name.substr(dot + 1);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const char* known : {"dat", "raw", "sgy", "segy", "su"})
    if (ext == known) return true;
  return false;
}

std::string withextension(const std::string& path, const std::string& ext) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // The dot must lie in the last part of the path and, after a slash, not be its first character.
  // With ".bmp", "/d/line.sgy" gives "/d/line.bmp", while "/d.1/line" gives "/d.1/line.bmp" and
  // "/d/.su" gives "/d/.su.bmp".
  const bool hasext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasext ? path.substr(0, dot) : path) + ext;
}

// An empty result means cancelled or failed; a failure has already been shown, so the caller only
// has to stop.
std::string askoutputname(Viewer& v, FileDialogSpec request, const std::string& offered) {
  if (!offered.empty()) {
    const size_t slash = offered.rfind('/');
    request.filename = offered;
    // For a file directly under the root the slash itself is kept, as the folder would otherwise
    // be empty.
    if (slash != std::string::npos) request.initialdir = offered.substr(0, slash == 0 ? 1 : slash);
  }
  FileDialogResult r = v.platform.saveFileDialog(request);
  if (r.cancelled) return {};
  if (r.error != 0) {
    v.msgtext = "Unexpected error" + crlf + r.errortext;
    v.show(Buttons::OK, Icon::None, "Tarnell ERROR");
    return {};
  }
  return r.path;
}

// Keeps a picture from being offered the name of a data file. A kept "/d/line.sgy" that is the
// open data file gives "/d/line.bmp"; a kept "/d/out.bmp" that is not the data file gives an empty
// name, and askoutputname then leaves the request as it is.
std::string bmpofferedname(const std::string& kept, const std::string& datafilename, bool dataopen) {
  if (kept.empty()) return {};
  // The plain comparison also holds when the file is gone; samefile adds other spellings and
  // links.
  const bool isdata = dataopen && !datafilename.empty() && (kept == datafilename || samefile(kept, datafilename));
  if (!isdata && !isdataname(kept)) return {};
  return withextension(dataopen && !datafilename.empty() ? datafilename : kept, ".bmp");
}

void filesavebmp(Viewer& v) {
  if (!v.picture1.persistent()) {
    v.msgtext = "Graphics Save Option must be selected" + crlf + "in order to save BMP files.";
    v.show(Buttons::OK, Icon::Exclamation, "Tarnell BMP Save Error");
    return;
  }
  FileDialogSpec request;
  request.filter = "BitMaps (*.bmp)|*.bmp|All Files (*.*)|*.*";
  request.filterindex = 1;
  request.title = "Tarnell BMP File SAVE";
  request.defaultext = "bmp";
  const std::string chosen =
      askoutputname(v, request, bmpofferedname(v.platform.keptFileName(), v.file.datafilename, v.file.datafile > 0));
  if (chosen.empty()) return;
  std::string name = bmpsavename(chosen);
  // The name was trimmed after the dialog's own empty test, so it is tested again.
  if (name.empty()) return;
  int16_t mode = 1;
  // Has to follow bmpsavename: the name with capitals is the one written, and it can be another
  // file than the one chosen in the dialog.
  if (filecheck(v, name, mode) == 0) return;
  std::string reason;
  if (!writebmp(v.picture1, name, &reason)) {
    v.msgtext = "The picture could not be saved as" + crlf + name + crlf + reason;
    v.show(Buttons::OK, Icon::Exclamation, "Tarnell BMP Save Error");
  }
}

// Goes by the setting, where filesavebmp asks the picture itself whether it is persistent.
void opticlip(Viewer& v) {
  if (v.settings.graphicssave == 0) {
    v.msgtext = "Graphics Save option must be active to save image to clipboard";
    v.show(Buttons::OK, Icon::Critical, "Can not save to clipboard");
    return;
  }
  if (!v.platform.setClipboardImage(v.picture1)) {
    v.msgtext = "The picture could not be put on the clipboard.";
    v.show(Buttons::OK, Icon::Critical, "Can not save to clipboard");
  }
}

}  // namespace tarnell
