// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/exportpic.h"

#include <cctype>

#include "data/fileapi.h"
#include "library/blanks.h"
#include "library/replacefile.h"
#include "output/bmp.h"
#include "viewer.h"

namespace tarnell {

namespace {

// Exports the picture on display to a file the user names. viewexport stops at once unless the
// picture is persistent, then asks for a name, gives up if filecheck answers 0, encodes the whole
// picture in memory and hands the bytes to replacefile. The name offered comes from
// exportofferedname, which steers the dialog away from data files. The extension of the final
// name, read through lowerext, picks the format.
constexpr const char* kTitle = "Tarnell Export Picture";

std::string lowerext(const std::string& name) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // A dot before the last slash belongs to a folder: "/a.b/plot" gives "", while "/a/plot.PDF"
  // gives ".pdf".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = name.substr(dot);
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return ext;
}

void failed(Viewer& v, const std::string& name, const std::string& reason) {
  v.msgtext = "The picture could not be exported as" + crlf + name + crlf + reason;
  v.show(Buttons::OK, Icon::Exclamation, kTitle);
}

}  // namespace

std::string exportofferedname(const std::string& kept, const std::string& datafilename, bool dataopen) {
  if (kept.empty()) return {};
  const bool hasdata = dataopen && !datafilename.empty();
  if (hasdata && (kept == datafilename || samefile(kept, datafilename))) return withextension(datafilename, ".png");
  // With "/a/line.sgy" open, a kept "/b/old.sgy" offers "/a/line.png"; with no data open it offers
  // "/b/old.png".
  if (isdataname(kept)) return withextension(hasdata ? datafilename : kept, ".png");
  const std::string ext = lowerext(kept);
  return ext == ".png" || ext == ".pdf" ? std::string() : withextension(kept, ".png");
}

void viewexport(Viewer& v) {
  if (!v.picture1.persistent()) {
    v.msgtext = "Graphics Save Option must be selected" + crlf + "in order to export the picture.";
    v.show(Buttons::OK, Icon::Exclamation, kTitle);
    return;
  }
  FileDialogSpec request;
  request.filter = "PNG Pictures (*.png)|*.png|PDF Pages (*.pdf)|*.pdf|All Files (*.*)|*.*";
  request.filterindex = 1;
  request.title = kTitle;
  request.defaultext = "png";
  const std::string name = trimblanks(askoutputname(
      v, request, exportofferedname(v.platform.keptFileName(), v.file.datafilename, v.file.datafile > 0)));
  if (name.empty()) return;
  int16_t mode = 1;
  if (filecheck(v, name, mode) == 0) return;
  const PictureFormat format = lowerext(name) == ".pdf" ? PictureFormat::Pdf : PictureFormat::Png;
  v.setbusy(true);
  const std::string bytes = v.platform.encodePicture(v.picture1, format, v.settings.dpix, v.settings.dpi);
  std::string reason = "The picture could not be encoded.";
  // With no bytes replacefile is not called, so reason keeps its preset text.
  const bool written = !bytes.empty() && replacefile(name, bytes, &reason) == 0;
  v.setbusy(false);
  if (!written) failed(v, name, reason);
}

}  // namespace tarnell
