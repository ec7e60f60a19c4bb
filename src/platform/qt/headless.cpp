// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/headless.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/lowfile.h"

namespace tarnell::qt {

namespace {

// The classic system colours (0x00RRGGBB), by index: scroll bar, desktop,
// active caption, ..., window background (5), window text (8), button face (15).
constexpr uint32_t kPalette[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
    0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
    0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1,
};

// answerfor() asks this before it gives up, so that it never returns a button the box doesn't
// offer. A set added to Buttons needs a case here and in firstbutton(); without one it counts as
// having no buttons.
bool hasbutton(Buttons b, Answer a) {
  switch (b) {
    case Buttons::OK: return a == Answer::OK;
    case Buttons::OKCancel: return a == Answer::OK || a == Answer::Cancel;
    case Buttons::AbortRetryIgnore: return a == Answer::Abort || a == Answer::Retry || a == Answer::Ignore;
    case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
    case Buttons::RetryCancel: return a == Answer::Retry || a == Answer::Cancel;
  }
  return false;
}

// The unattended answer to an ordinary box, for example Abort for AbortRetryIgnore. A set that no
// case names falls through to OK.
Answer firstbutton(Buttons b) {
  switch (b) {
    case Buttons::OK:
    case Buttons::OKCancel: return Answer::OK;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
  }
  return Answer::OK;
}

}  // namespace

// A dpi of zero or less becomes 96. text_ is built from the corrected dpi_, not from the argument,
// which works because dpi_ is declared before text_ in the class: members are initialised in
// declaration order.
HeadlessPlatform::HeadlessPlatform(std::FILE* out, int dpi, std::string datafile)
    : out_(out),
      dpi_(dpi > 0 ? dpi : 96),
      datafile_(std::move(datafile)),
      text_(dpi_),
      printers_(makePrinterSystem(nullptr, FirstPrinter::Pdf)) {
  // A failed PDF goes through messageBox() like other boxes, so it is printed and also takes part
  // in the repeat rule. The callback holds this, so the object must stay in place while printers_
  // can report.
  printers_->setFailureReport(
      [this](const std::string& path, const std::string& reason) { messageBox(pdfFailureBox(path, reason)); });
}

HeadlessPlatform::~HeadlessPlatform() = default;

std::string escapecontrols(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative, pass the test below 32 and
    // index kHex out of bounds. As unsigned, UTF-8 bytes pass through unchanged, and 0x1B gives
    // \x1B (digits 1 and 11).
    const auto c = static_cast<unsigned char>(ch);
    // Doubling the backslash keeps a literal backslash followed by n distinct from an escaped line
    // feed.
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 32 || c == 127) out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    else out += ch;
  }
  return out;
}

std::string HeadlessPlatform::messageline(const MessageBoxSpec& box) {
  std::string text = box.text;
  // Just one trailing break goes: "a" with two CR LF after it still prints as "a / ".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  // The message's own line breaks are CR LF; a lone CR or LF came from a
  // name or a header and is escaped with the rest, so that it can never start
  // a line of its own.
  std::string shown;
  // The split has to come before the escaping, which would turn each CR LF into visible \r\n.
  // After a final break start equals the text's size, which substr accepts, giving an empty last
  // piece.
  for (size_t start = 0;;) {
    const size_t br = text.find("\r\n", start);
    shown += escapecontrols(text.substr(start, br == std::string::npos ? std::string::npos : br - start));
    if (br == std::string::npos) break;
    shown += " / ";
    start = br + 2;
  }
  return "[message] " + escapecontrols(box.title.empty() ? std::string(kAppTitle) : box.title) + ": " + shown;
}

Answer HeadlessPlatform::answerfor(const MessageBoxSpec& box) {
  // The order matters only for YesNoCancel, which has both Cancel and No: Cancel wins. A box with
  // OK alone has none of the three and falls through to its first button.
  if (box.title == "File Error") {
    for (Answer giveup : {Answer::Cancel, Answer::No, Answer::Abort})
      if (hasbutton(box.buttons, giveup)) return giveup;
  }
  return firstbutton(box.buttons);
}

Answer HeadlessPlatform::messageBox(const MessageBoxSpec& box) {
  std::string line = messageline(box);
  std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
  const bool fileerror = box.title == "File Error";
  // The whole printed line is compared, so a different file name or reason counts as a new error.
  if (fileerror && box.buttons == Buttons::OK && line == lastfileerror_) {
    std::fprintf(stderr, "tarnell-render: the same file error came back; giving up\n");
    endProgram(1);
  }
  // Any box with another title clears the memory, so only file errors in direct succession end the
  // run.
  lastfileerror_ = fileerror ? line : std::string();
  return answerfor(box);
}

std::optional<std::string> HeadlessPlatform::inputBox(const std::string& prompt, const std::string& title,
                                                      const std::string&) {
  MessageBoxSpec asked{prompt, Buttons::OKCancel, Icon::None, title};
  std::string line = messageline(asked);
  // The 9 characters cut off are "[message]"; the space after them stays, giving "[input] TITLE:
  // PROMPT (cancelled)". A change to the prefix in messageline() must be matched here.
  std::fprintf(out_, "[input]%s (cancelled)\n", line.substr(9).c_str());
  std::fflush(out_);
  lastfileerror_.clear();
  return std::nullopt;
}

FileDialogResult HeadlessPlatform::openFileDialog(const FileDialogSpec&) {
  FileDialogResult r;
  // chosen_ is never reset, so a caller that keeps asking for a file gets a cancel from the second
  // request on.
  if (chosen_ || datafile_.empty()) {
    r.cancelled = true;
    return r;
  }
  chosen_ = true;
  // The folders as the system resolves them (through links, then "..").
  const std::filesystem::path p = resolvepath(datafile_);
  r.path = p.string();
  r.currentdir = p.parent_path().string();
  return r;
}

FileDialogResult HeadlessPlatform::saveFileDialog(const FileDialogSpec&) {
  FileDialogResult r;
  r.cancelled = true;
  return r;
}

// The colour passed in comes back with the cancel, so a caller that reads it anyway keeps what it
// had; fontDialog() does the same with font and colour.
ColorDialogResult HeadlessPlatform::colorDialog(const std::string&, int32_t color) {
  ColorDialogResult r;
  r.cancelled = true;
  r.color = color;
  return r;
}

FontDialogResult HeadlessPlatform::fontDialog(const std::string&, const FontSpec& font, int32_t color) {
  FontDialogResult r;
  r.cancelled = true;
  r.font = font;
  r.color = color;
  return r;
}

DeviceMetrics HeadlessPlatform::screenMetrics() { return {dpi_, dpi_, 1920, 1080}; }
Printer& HeadlessPlatform::printer() { return printers_->printer(); }
std::vector<std::string> HeadlessPlatform::installedPrinters() { return printers_->installedPrinters(); }
bool HeadlessPlatform::selectPrinter(const std::string& name) { return printers_->selectPrinter(name); }
PrintSetupResult HeadlessPlatform::printSetupDialog(const std::string&, const int16_t*) { return {}; }

uint32_t HeadlessPlatform::systemColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kPalette))) return 0xFF000000u;
  // The palette entries have a zero top byte, so the OR makes them opaque: index 15 gives
  // 0xFFF0F0F0. An index outside 0 to 24 gets opaque black.
  return 0xFF000000u | kPalette[index];
}

// _Exit runs no destructors or atexit handlers and need not flush streams, so both message streams
// are flushed first. Anything else still buffered must be written out before this call.
void HeadlessPlatform::endProgram(int code) {
  std::fflush(out_);
  std::fflush(stderr);
  std::_Exit(code);
}

}  // namespace tarnell::qt
