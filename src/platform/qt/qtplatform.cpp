// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qtplatform.h"

#include <time.h>

#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "library/lowfile.h"
#include "library/picture.h"

namespace tarnell::qt {

QString fromProgramText(const std::string& text) {
  // Texts are Latin-1, but the paths joined into them are the file system's
  // UTF-8: a text that is valid UTF-8 is shown as such (pure ASCII reads the same).
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  if (utf8.hasError()) s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

std::string toProgramText(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

QString fromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

std::string toPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QStringList nameFilters(const std::string& filter) {
  QStringList parts = fromProgramText(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts[i].trimmed();
    QString patterns = parts[i + 1].trimmed();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // "*.*" means every file, also those without a dot in their name.
    QStringList pats = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& p : pats)
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    QString list = pats.join(QLatin1Char(' '));
    int open = static_cast<int>(desc.lastIndexOf(QLatin1Char('(')));
    if (open >= 0 && desc.endsWith(QLatin1Char(')'))) desc = desc.left(open).trimmed();
    out << QStringLiteral("%1 (%2)").arg(desc, list);
  }
  return out;
}

QColor toQColor(int32_t bgr) {
  uint32_t v = static_cast<uint32_t>(bgr);
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

int32_t fromQColor(const QColor& c) {
  return static_cast<int32_t>((static_cast<uint32_t>(c.blue()) << 16) | (static_cast<uint32_t>(c.green()) << 8) |
                              static_cast<uint32_t>(c.red()));
}

QFont toQFont(const FontSpec& font) {
  QFont f(QtTextEngine::family(font.name));
  f.setPointSizeF(font.size > 0 ? font.size : 7.8);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeout);
  return f;
}

FontSpec fromQFont(const QFont& font) {
  FontSpec s;
  s.name = toProgramText(font.family());
  s.size = font.pointSizeF() > 0 ? font.pointSizeF() : 7.8;
  s.bold = font.weight() >= QFont::DemiBold;
  s.italic = font.italic();
  s.underline = font.underline();
  s.strikeout = font.strikeOut();
  return s;
}

namespace {

double screenDpi() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->logicalDotsPerInchY() : 96.0;
}

struct ButtonSet {
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton first;  // the default button: the first of the box
};

ButtonSet buttonsOf(Buttons b) {
  using M = QMessageBox;
  switch (b) {
    case Buttons::OK: return {M::Ok, M::Ok};
    case Buttons::OKCancel: return {M::Ok | M::Cancel, M::Ok};
    case Buttons::AbortRetryIgnore: return {M::Abort | M::Retry | M::Ignore, M::Abort};
    case Buttons::YesNoCancel: return {M::Yes | M::No | M::Cancel, M::Yes};
    case Buttons::YesNo: return {M::Yes | M::No, M::Yes};
    case Buttons::RetryCancel: return {M::Retry | M::Cancel, M::Retry};
  }
  return {M::Ok, M::Ok};
}

QMessageBox::Icon iconOf(Icon i) {
  switch (i) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The answer for a closed box; Escape or the close box give the box's way out.
Answer answerOf(QMessageBox::StandardButton b, Buttons set) {
  switch (b) {
    case QMessageBox::Ok: return Answer::OK;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Ignore: return Answer::Ignore;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: break;
  }
  switch (set) {
    case Buttons::OK: return Answer::OK;
    case Buttons::YesNo: return Answer::No;
    case Buttons::AbortRetryIgnore: return Answer::Abort;
    default: return Answer::Cancel;
  }
}

// The system colours by their index (window text 8, window background 5, ...).
QColor paletteColor(int index) {
  QPalette p = QApplication::palette();
  switch (index) {
    case 0: return p.color(QPalette::Button);           // scroll bar
    case 1: return p.color(QPalette::Dark);             // desktop
    case 2: return p.color(QPalette::Highlight);        // active caption
    case 3: return p.color(QPalette::Mid);              // inactive caption
    case 4: return p.color(QPalette::Window);           // menu bar
    case 5: return p.color(QPalette::Base);             // window background
    case 6: return p.color(QPalette::Shadow);           // window frame
    case 7: return p.color(QPalette::WindowText);       // menu text
    case 8: return p.color(QPalette::Text);             // window text
    case 9: return p.color(QPalette::HighlightedText);  // caption text
    case 10:
    case 11: return p.color(QPalette::Window);  // borders
    case 12: return p.color(QPalette::Mid);     // application workspace
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);                    // button face
    case 16: return p.color(QPalette::Dark);                      // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);  // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Disabled, QPalette::WindowText);  // inactive caption text
    case 20: return p.color(QPalette::Light);                           // button highlight
    case 21: return p.color(QPalette::Shadow);                          // 3D dark shadow
    case 22: return p.color(QPalette::Midlight);                        // 3D light
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    default: return p.color(QPalette::Text);
  }
}

}  // namespace

namespace {

// Milliseconds of the system's coarse monotonic clock: a read of the time the
// kernel last stored, which costs a few nanoseconds whatever clock hardware
// the machine has (the precise clock is a system call on some machines, and
// the search asks after every trace). Its steps of a few milliseconds are
// fine for pacing the events.
int64_t coarsems() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

QtPlatform::QtPlatform() : text_(std::make_unique<QtTextEngine>(screenDpi())), lastevents_(coarsems()) {}

QtPlatform::~QtPlatform() = default;

PrinterSystem& QtPlatform::printerSystem() {
  if (!printers_) {
    printers_ = makePrinterSystem(owner_);
    printers_->setFailureReport(
        [this](const std::string& path, const std::string& reason) { messageBox(pdfFailureBox(path, reason)); });
  }
  return *printers_;
}

Answer QtPlatform::messageBox(const MessageBoxSpec& box) {
  ButtonSet set = buttonsOf(box.buttons);
  QString title = box.title.empty() ? QString::fromLatin1(kAppTitle) : fromProgramText(box.title);
  QMessageBox m(iconOf(box.icon), title, fromProgramText(box.text), set.buttons, owner_);
  // Shown as written: a path or history line with "<" is no markup.
  m.setTextFormat(Qt::PlainText);
  m.setDefaultButton(set.first);
  m.setObjectName(QStringLiteral("msgbox"));
  auto answer = static_cast<QMessageBox::StandardButton>(m.exec());
  return answerOf(answer, box.buttons);
}

std::optional<std::string> QtPlatform::inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaulttext) {
  QInputDialog d(owner_);
  d.setWindowTitle(title.empty() ? QString::fromLatin1(kAppTitle) : fromProgramText(title));
  d.setInputMode(QInputDialog::TextInput);
  d.setLabelText(fromProgramText(prompt));
  d.setTextValue(fromProgramText(defaulttext));
  for (QLabel* l : d.findChildren<QLabel*>()) l->setTextFormat(Qt::PlainText);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return toProgramText(d.textValue());
}

FileDialogResult QtPlatform::fileDialog(const FileDialogSpec& request, bool save) {
  FileDialogResult r;
  QString dir = request.initialdir.empty() ? lastdir_ : fromPath(request.initialdir);
  QString file = request.filename.empty() ? lastfile_ : fromPath(request.filename);
  QString chosen;
  if (!save && !presetopen_.empty()) {
    std::string path = presetopen_;
    presetopen_.clear();
    return presetanswer(path, request.defaultext);
  } else {
    QFileDialog d(owner_, request.title.empty() ? QString::fromLatin1(kAppTitle) : fromProgramText(request.title));
    d.setObjectName(QStringLiteral("filelog"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The commands ask before a file is overwritten.
    if (save) d.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty()) {
      d.setNameFilters(filters);
      int index = std::clamp(request.filterindex, 1, static_cast<int>(filters.size())) - 1;
      d.selectNameFilter(filters[index]);
    }
    if (!dir.isEmpty() && QFileInfo(dir).isDir()) d.setDirectory(dir);
    if (!file.isEmpty()) d.selectFile(QFileInfo(file).fileName());
    const bool accepted = d.exec() == QDialog::Accepted;
    if (!filters.isEmpty()) r.filterindex = static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1;
    if (!accepted || d.selectedFiles().isEmpty()) {
      r.cancelled = true;
      return r;
    }
    chosen = d.selectedFiles().constFirst();
  }
  // A name without an extension gets the default one (an open keeps a name
  // that exists as it was typed).
  QFileInfo info(chosen);
  QString own = info.fileName();
  while (own.endsWith(QLatin1Char(' '))) own.chop(1);
  if (!request.defaultext.empty() && !own.trimmed().isEmpty() && !own.contains(QLatin1Char('.')) &&
      (save || !info.exists()))
    chosen = info.absolutePath() + QLatin1Char('/') + own + QLatin1Char('.') + fromProgramText(request.defaultext);
  // A typed "sub/link/../x.dat" names what the system opens, not the text tidied.
  info = QFileInfo(fromPath(resolvepath(toPath(chosen))));
  r.path = toPath(info.filePath());
  r.currentdir = toPath(info.path());
  lastdir_ = info.absolutePath();
  lastfile_ = info.fileName();
  QDir::setCurrent(info.absolutePath());
  return r;
}

FileDialogResult QtPlatform::presetanswer(const std::string& path, const std::string& defaultext) {
  // The name stays the bytes it is: a file name need not be valid UTF-8, and
  // a QString would lose what is not. The same rules as the dialog's answer:
  // an absolute path, the default extension for a name without one that does
  // not exist, the file's folder made current.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = resolvepath(path);  // its folders as the system resolves them
  std::string own = p.filename().string();
  while (!own.empty() && own.back() == ' ') own.pop_back();
  if (!defaultext.empty() && own.find_first_not_of(' ') != std::string::npos && own.find('.') == std::string::npos &&
      !fs::exists(p, ec))
    p = p.parent_path() / (own + "." + defaultext);
  FileDialogResult r;
  r.path = p.string();
  r.currentdir = p.parent_path().string();
  lastdir_ = fromPath(r.currentdir);
  lastfile_ = fromPath(p.filename().string());
  fs::current_path(r.currentdir, ec);
  return r;
}

FileDialogResult QtPlatform::openFileDialog(const FileDialogSpec& request) { return fileDialog(request, false); }

FileDialogResult QtPlatform::saveFileDialog(const FileDialogSpec& request) { return fileDialog(request, true); }

std::string QtPlatform::keptFileName() {
  if (lastfile_.isEmpty()) return {};
  return toPath(QFileInfo(QDir(lastdir_), lastfile_).absoluteFilePath());
}

ColorDialogResult QtPlatform::colorDialog(const std::string& title, int32_t color) {
  ColorDialogResult r;
  QColor initial = color < 0 ? QColor::fromRgb(systemColor(color & 0xFFFF)) : toQColor(color);
  QColor c = QColorDialog::getColor(initial, owner_, fromProgramText(title));
  if (!c.isValid()) {
    r.cancelled = true;
    r.color = color;
    return r;
  }
  r.color = fromQColor(c);
  return r;
}

FontDialogResult QtPlatform::fontDialog(const std::string& title, const FontSpec& font, int32_t color) {
  FontDialogResult r;
  r.font = font;
  r.color = color;
  bool ok = false;
  QFont f = QFontDialog::getFont(&ok, toQFont(font), owner_, fromProgramText(title));
  if (!ok) {
    r.cancelled = true;
    return r;
  }
  r.font = fromQFont(f);
  // Qt's font dialog has no colour: a colour dialog follows; cancelling it
  // keeps the colour the font had.
  QColor initial = color < 0 ? QColor::fromRgb(systemColor(color & 0xFFFF)) : toQColor(color);
  QColor c = QColorDialog::getColor(initial, owner_, fromProgramText(title) + QStringLiteral(" - Colour"));
  if (c.isValid()) r.color = fromQColor(c);
  return r;
}

DeviceMetrics QtPlatform::screenMetrics() {
  DeviceMetrics m;
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    // Positive: adding a half and cutting is rounding to the nearest here.
    m.logpixelsx = static_cast<int>(s->logicalDotsPerInchX() + 0.5);  // NOLINT(bugprone-incorrect-roundings)
    m.logpixelsy = static_cast<int>(s->logicalDotsPerInchY() + 0.5);  // NOLINT(bugprone-incorrect-roundings)
    m.horzres = s->geometry().width();
    m.vertres = s->geometry().height();
  }
  return m;
}

WindowFrame QtPlatform::windowFrame() {
  if (!owner_ || !owner_->isVisible()) return {};
  QRect outer = owner_->frameGeometry(), inner = owner_->geometry();
  WindowFrame f{inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
  // A frame that does not enclose the window is no frame this program can use.
  if (f.left < 0 || f.top < 0 || f.right < 0 || f.bottom < 0) return {};
  return f;
}

uint32_t QtPlatform::systemColor(int index) { return paletteColor(index).rgb(); }

void QtPlatform::yield() {
  // A search yields after every trace; letting events run every few
  // milliseconds keeps Stop prompt without costing the scan its speed.
  const int64_t now = coarsems();
  if (now - lastevents_ < 5) return;
  QCoreApplication::processEvents();
  lastevents_ = coarsems();
}

void QtPlatform::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void QtPlatform::beep() { QApplication::beep(); }

bool QtPlatform::setClipboardImage(const Picture& picture) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  QImage image(reinterpret_cast<const uchar*>(picture.bits()), picture.width(), picture.height(),
               static_cast<qsizetype>(picture.stride()) * 4, QImage::Format_RGB32);
  QImage copy = image.copy();
  if (copy.isNull()) return false;
  cb->setImage(copy);
  return true;
}

bool QtPlatform::showHelp(const std::string& helpfile) { return helpviewer_ ? helpviewer_(helpfile) : false; }

void QtPlatform::endProgram(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace tarnell::qt
