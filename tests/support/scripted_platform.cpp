// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_platform.h"

#include <algorithm>
#include <cmath>

namespace tarnell::test {

// A ppi of zero or less returns the length unscaled. Halves round away from zero: the 6-pixel
// character width at 600 ppi is 37.5 and becomes 38, while the 13-pixel line height is 81.25 and
// becomes 81.
int FixedTextEngine::scaled(int pixels, double ppi) {
  return ppi > 0 ? static_cast<int>(std::lround(pixels * ppi / 96.0)) : pixels;
}

int FixedTextEngine::textWidth(const FontSpec&, double ppi, const std::string& text) {
  // The character width is rounded before it is multiplied, so ten characters at 600 ppi measure
  // 380, not 375. size() counts bytes, so a multi-byte character counts more than once and a
  // newline adds width too.
  return scaled(kCharWidth, ppi) * static_cast<int>(text.size());
}

int FixedTextEngine::textHeight(const FontSpec&, double ppi, const std::string& text) {
  // Empty text still has one line, and a trailing newline adds another.
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return scaled(kLineHeight, ppi) * lines;
}

void FixedTextEngine::drawText(DeviceContext&, const FontSpec&, double ppi, int x, int y, const std::string& text,
                               uint32_t rgb) {
  draws.push_back({x, y, text, rgb, ppi});
}

bool MemoryPrinter::getProperty(PrinterProperty p, int16_t& value) {
  if (std::find(unsupported.begin(), unsupported.end(), p) != unsupported.end()) return false;
  // A supported property with no entry yet is created here and reads as 0.
  value = properties[p];
  return true;
}

bool MemoryPrinter::setProperty(PrinterProperty p, int16_t value) {
  if (std::find(unsupported.begin(), unsupported.end(), p) != unsupported.end()) return false;
  properties[p] = value;
  calls.push_back("set " + std::to_string(static_cast<int>(p)) + "=" + std::to_string(value));
  return true;
}

// Each attempt is logged, even one that fails. Starting while a document is open succeeds but
// keeps its pages; only a fresh start clears them, so a finished document's pages stay readable
// until then.
bool MemoryPrinter::startDocument() {
  calls.push_back("startDocument");
  if (failstart) return false;
  if (!docopen) {
    docopen = true;
    pages.clear();
    pagepending_ = true;
  }
  return true;
}

// Shared by the three picture calls. The page is created here rather than in newPage(), so a
// newPage() followed directly by endDocument() leaves no blank page. A second transfer without
// newPage() between replaces the size and pixels of the same page.
bool MemoryPrinter::transfer(const Picture& picture, int width, int height) {
  if (!docopen) return false;
  if (pagepending_ || pages.empty()) {
    pages.emplace_back();
    pagepending_ = false;
  }
  Page& pg = pages.back();
  pg.width = width;
  pg.height = height;
  // A negative width or height counts as 0, leaving the page without pixels; the loops below then
  // do not run.
  pg.pixels.assign(static_cast<size_t>(std::max(0, width)) * std::max(0, height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pg.pixels[static_cast<size_t>(y) * width + x] = picture.pixel(x, y);
  return true;
}

bool MemoryPrinter::drawPicture(const Picture& picture, int width, int height) {
  calls.push_back("drawPicture");
  // The failure flag is tested first, so a scripted failure starts no page and leaves a pending
  // one pending.
  return !faildraw && transfer(picture, width, height);
}

bool MemoryPrinter::bitBlt(const Picture& picture, int width, int height) {
  calls.push_back("bitBlt");
  return !failbitblt && transfer(picture, width, height);
}

bool MemoryPrinter::stretchBlt(const Picture& picture, int width, int height) {
  calls.push_back("stretchBlt");
  return !failstretch && transfer(picture, width, height);
}

// Starts a pending page as transfer() does, but adds nothing to calls, and keeps the colour
// without its position. The page only grows to take in the point: x = 9 makes it at least 10 wide.
bool MemoryPrinter::setPixel(int x, int y, uint32_t rgb) {
  if (!docopen) return false;
  if (pagepending_ || pages.empty()) {
    pages.emplace_back();
    pagepending_ = false;
  }
  pages.back().width = std::max(pages.back().width, x + 1);
  pages.back().height = std::max(pages.back().height, y + 1);
  ++pages.back().pixelsset;
  pages.back().setcolors.push_back(rgb);
  return true;
}

bool MemoryPrinter::newPage() {
  calls.push_back("newPage");
  if (!docopen) return false;
  // Only a flag, so two calls in a row still begin a single page.
  pagepending_ = true;
  return true;
}

bool MemoryPrinter::endDocument() {
  calls.push_back("endDocument");
  if (!docopen) return false;
  docopen = false;
  ++documents;
  return true;
}

ScriptedPlatform::ScriptedPlatform() = default;

std::vector<std::string> ScriptedPlatform::boxtexts() const {
  std::vector<std::string> t;
  for (const auto& b : boxes) t.push_back(b.text);
  return t;
}

// The box is recorded before it is answered. A queued answer is returned as it stands, without
// checking that the box has that button.
Answer ScriptedPlatform::messageBox(const MessageBoxSpec& box) {
  boxes.push_back(box);
  if (!answers.empty()) {
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  switch (box.buttons) {
    case Buttons::OK: return Answer::OK;
    case Buttons::OKCancel: return Answer::Cancel;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::YesNoCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    case Buttons::RetryCancel: return Answer::Cancel;
  }
  return Answer::OK;
}

std::optional<std::string> ScriptedPlatform::inputBox(const std::string& prompt, const std::string&,
                                                      const std::string&) {
  inputprompts.push_back(prompt);
  if (inputs.empty()) return std::nullopt;
  auto a = inputs.front();
  inputs.pop_front();
  return a;
}

FileDialogResult ScriptedPlatform::openFileDialog(const FileDialogSpec& request) {
  opendialogspecs.push_back(request);
  if (opendialogs.empty()) return FileDialogResult{true};
  auto r = opendialogs.front();
  opendialogs.pop_front();
  return r;
}

std::string ScriptedPlatform::encodePicture(const Picture& picture, PictureFormat format, double dpix, double dpiy) {
  if (encodefails) return {};
  std::string size = std::to_string(picture.width()) + "x" + std::to_string(picture.height());
  if (format == PictureFormat::Png) return "PNG " + size;
  // The resolution is cut to whole numbers, not rounded: 299.9 is written as 299.
  return "PDF " + size + " at " + std::to_string(static_cast<int>(dpix)) + "x" + std::to_string(static_cast<int>(dpiy));
}

FileDialogResult ScriptedPlatform::saveFileDialog(const FileDialogSpec& request) {
  savedialogspecs.push_back(request);
  if (savedialogs.empty()) return FileDialogResult{true};
  auto r = savedialogs.front();
  savedialogs.pop_front();
  return r;
}

ColorDialogResult ScriptedPlatform::colorDialog(const std::string&, int32_t) {
  if (colordialogs.empty()) return ColorDialogResult{true};
  auto r = colordialogs.front();
  colordialogs.pop_front();
  return r;
}

FontDialogResult ScriptedPlatform::fontDialog(const std::string&, const FontSpec&, int32_t) {
  if (fontdialogs.empty()) return FontDialogResult{true};
  auto r = fontdialogs.front();
  fontdialogs.pop_front();
  return r;
}

// An unknown name changes nothing. A known printer without an entry in printermetrics keeps the
// metrics of the one selected before it.
bool ScriptedPlatform::selectPrinter(const std::string& name) {
  if (std::find(printers.begin(), printers.end(), name) == printers.end()) return false;
  memprinter.devicename = name;
  if (auto m = printermetrics.find(name); m != printermetrics.end()) memprinter.devmetrics = m->second;
  selected.push_back(name);
  return true;
}

PrintSetupResult ScriptedPlatform::printSetupDialog(const std::string& devicename, const int16_t* settings) {
  PrintSetupCall call{devicename, {}};
  // The caller must pass at least seven values; they are copied, so the record does not depend on
  // the caller's array afterwards.
  std::copy_n(settings, 7, call.settings.begin());
  printsetupcalls.push_back(call);
  if (printsetups.empty()) return PrintSetupResult{};
  auto r = printsetups.front();
  printsetups.pop_front();
  return r;
}

uint32_t ScriptedPlatform::systemColor(int index) {
  switch (index) {
    case 5: return 0xFFFFFFFFu;   // window background
    case 15: return 0xFFF0F0F0u;  // button face
    default: return 0xFF000000u;  // window text and the rest
  }
}

// The count goes up first, so the script sees 1 on the first yield; without a script, yields are
// only counted.
void ScriptedPlatform::yield() {
  ++yields;
  if (onYield) onYield(yields);
}

}  // namespace tarnell::test
