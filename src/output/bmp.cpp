#include "output/bmp.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "data/fileapi.h"
#include "library/blanks.h"
#include "library/picture.h"
#include "viewer.h"

namespace tarnell {

namespace {

void put16(std::vector<unsigned char>& b, size_t at, uint16_t v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

// A name beside the target that no other file has.
std::string temporaryname(const std::string& path) {
  std::random_device rd;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(rd()));
  return path + suffix;
}

}  // namespace

bool writebmp(const Picture& picture, const std::string& path, std::string* reason) {
  const int w = picture.width(), h = picture.height();
  const size_t rowbytes = (static_cast<size_t>(w) * 3 + 3) & ~size_t(3);
  const size_t imagebytes = rowbytes * static_cast<size_t>(h);
  if (imagebytes + 54 > 0xFFFFFFFFu) {
    if (reason) *reason = "The picture is too large for a BMP file.";
    return false;
  }
  std::vector<unsigned char> head(54, 0);
  head[0] = 'B';
  head[1] = 'M';
  put32(head, 2, static_cast<uint32_t>(54 + imagebytes));
  put32(head, 10, 54);
  put32(head, 14, 40);
  put32(head, 18, static_cast<uint32_t>(w));
  put32(head, 22, static_cast<uint32_t>(h));  // positive: rows bottom-up
  put16(head, 26, 1);
  put16(head, 28, 24);
  put32(head, 34, static_cast<uint32_t>(imagebytes));
  put32(head, 38, 3780);  // 96 pixels per inch
  put32(head, 42, 3780);

  // Written beside the target and renamed over it, so a failed save never
  // destroys the file it was replacing.
  std::string tmp = temporaryname(path);
  FILE* f = std::fopen(tmp.c_str(), "wbx");
  if (!f) {
    if (reason) *reason = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
  std::vector<unsigned char> row(rowbytes, 0);
  for (int y = h - 1; ok && y >= 0; --y) {
    const uint32_t* src = picture.bits() + static_cast<size_t>(y) * picture.stride();
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(src[x] & 0xFF);             // blue
      row[3 * x + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xFF);  // green
      row[3 * x + 2] = static_cast<unsigned char>((src[x] >> 16) & 0xFF);  // red
    }
    ok = std::fwrite(row.data(), 1, rowbytes, f) == rowbytes;
  }
  int err = ok ? 0 : errno;
  if (std::fflush(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    err = errno;
  }
  std::error_code ec;
  if (ok) {
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
      ok = false;
      if (reason) *reason = ec.message();
    }
  } else if (reason) {
    *reason = std::strerror(err ? err : EIO);
  }
  if (!ok) std::filesystem::remove(tmp, ec);
  return ok;
}

std::string bmpsavename(const std::string& chosen) {
  std::string name = trimblanks(chosen);
  size_t slash = name.find_last_of('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  name = name.substr(0, start) + trimblanks(name.substr(start));
  for (size_t i = start; i < name.size(); ++i)
    name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  return name;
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
  FileDialogResult r = v.platform.saveFileDialog(request);
  if (r.cancelled) return;
  if (r.error != 0) {
    v.msgtext = "Unexpected error" + crlf + r.errortext;
    v.show(Buttons::OK, Icon::None, "Tarnell ERROR");
    return;
  }
  if (r.path.empty()) return;
  std::string name = bmpsavename(r.path);
  if (name.empty()) return;
  int16_t mode = 1;
  if (filecheck(v, name, mode) == 0) return;
  std::string reason;
  if (!writebmp(v.picture1, name, &reason)) {
    v.msgtext = "The picture could not be saved as" + crlf + name + crlf + reason;
    v.show(Buttons::OK, Icon::Exclamation, "Tarnell BMP Save Error");
  }
}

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
