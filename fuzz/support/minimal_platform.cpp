// SPDX-License-Identifier: GPL-3.0-or-later
#include "minimal_platform.h"

#include <algorithm>

namespace tarnell::harness {

int FixedMetricsText::textWidth(const FontSpec&, double, const std::string& text) {
  // Counts bytes, line breaks included: "abc" is 18 pixels wide, and a two-byte UTF-8 character
  // takes 12.
  return 6 * static_cast<int>(text.size());
}

int FixedMetricsText::textHeight(const FontSpec&, double, const std::string& text) {
  // Empty text is still one line, 13 pixels; "a\nb" gives 26.
  return 13 * (1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')));
}

Answer MinimalPlatform::firstButton(const MessageBoxSpec& box) {
  // A file error box that offers a retry would retry for ever without a
  // person: give up there, as the headless renderer does.
  if (box.title == "File Error") {
    switch (box.buttons) {
      case Buttons::AbortRetryIgnore: return Answer::Abort;
      case Buttons::YesNo: return Answer::No;
      case Buttons::OK: return Answer::OK;
      // Takes in OKCancel, YesNoCancel and RetryCancel, which all have a Cancel button.
      default: return Answer::Cancel;
    }
  }
  switch (box.buttons) {
    case Buttons::OK:
    case Buttons::OKCancel: return Answer::OK;
    // Abort could end the command and Retry could repeat the failure endlessly, so Ignore is the
    // answer that moves on.
    case Buttons::AbortRetryIgnore: return Answer::Ignore;
    case Buttons::YesNoCancel:
    case Buttons::YesNo: return Answer::Yes;
    case Buttons::RetryCancel: return Answer::Retry;
  }
  return Answer::OK;
}

Answer MinimalPlatform::messageBox(const MessageBoxSpec& box) {
  // The count and text are stored before the answer is chosen, so a custom rule that reads them
  // already sees this box.
  ++boxes;
  lastbox = box.text;
  return answer ? answer(box) : firstButton(box);
}

FileDialogResult MinimalPlatform::openFileDialog(const FileDialogSpec&) {
  FileDialogResult r;
  if (openpath.empty()) {
    r.cancelled = true;
    return r;
  }
  r.path = openpath;
  auto slash = openpath.rfind('/');
  // The root keeps its slash: "/a.sgy" gives "/", "/d/a.sgy" gives "/d", and a bare "a.sgy" gives
  // ".".
  r.currentdir = slash == std::string::npos ? "." : openpath.substr(0, slash == 0 ? 1 : slash);
  return r;
}

void MinimalPlatform::yield() {
  // Counted before the callback runs, so onYield sees a total that includes the current yield.
  ++yields;
  if (onYield) onYield();
}

}  // namespace tarnell::harness
