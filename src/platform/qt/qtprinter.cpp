// SPDX-License-Identifier: GPL-3.0-or-later
// The printer object on QPrinter, the list of printers, and Print Setup.
//
// A document is opened by startDocument, but the painter (and with it the
// first page, and for the PDF printer the file) is begun only by the first
// drawing; newPage only marks that the next drawing begins a new page. So a
// document on which nothing was drawn prints nothing, and a batch that ends
// with a page break does not end with an empty page.
#include "platform/qt/qtprinter.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSpinBox>
#include <utility>

#include <sys/stat.h>

#include "library/picture.h"
#include "library/replacefile.h"

namespace tarnell::qt {

namespace {

constexpr int kPdfResolution = 600;
const QMarginsF kPdfMargins(0.25, 0.25, 0.25, 0.25);  // inches
// The resolutions the PDF printer offers.
constexpr int kPdfResolutions[] = {300, 600, 1200};

// The picture's raster as an image, without copying.
QImage rasterof(const Picture& picture) {
  return QImage(reinterpret_cast<const uchar*>(picture.bits()), picture.width(), picture.height(),
                static_cast<qsizetype>(picture.stride()) * 4, QImage::Format_RGB32);
}

QString qtext(const std::string& s) { return QString::fromStdString(s); }

// The PDF engine's output device: every byte goes to the replace-when-complete
// writer, whose first failed write is kept. The engine itself reports success
// from ending a document even when its writes failed, so this is where a full
// disk is noticed.
class PdfDevice : public QIODevice {
 public:
  explicit PdfDevice(ReplaceFile& out) : out_(out) { open(QIODevice::WriteOnly); }

 protected:
  qint64 writeData(const char* data, qint64 len) override {
    out_.write(data, static_cast<size_t>(len));  // a failure sticks in the writer
    return len;  // the engine would only stop halfway; the document is dropped at its end
  }
  qint64 readData(char*, qint64) override { return -1; }

 private:
  ReplaceFile& out_;
};

class QtPrinter : public Printer {
 public:
  explicit QtPrinter(QWidget* parent) : parent_(parent) { selectPdf(); }
  ~QtPrinter() override { endDocument(); }

  bool isPdf() const { return pdf_; }
  QString name() const { return pdf_ ? QString(kPdfPrinterName) : info_.printerName(); }

  // The built-in PDF printer becomes current.
  void selectPdf() {
    endDocument();
    pdf_ = true;
    info_ = QPrinterInfo();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setResolution(kPdfResolution);
    printer_->setPageLayout(
        QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, kPdfMargins, QPageLayout::Inch));
  }
  // An installed printer becomes current.
  void selectInstalled(const QPrinterInfo& info) {
    endDocument();
    pdf_ = false;
    info_ = info;
    printer_ = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  }
  void setPdfPath(const std::string& path) { pdfpath_ = path; }
  void setFailureReport(std::function<void(const std::string& path, const std::string& reason)> report) {
    report_ = std::move(report);
  }

  std::string deviceName() override { return name().toStdString(); }
  std::string driverName() override {
    if (pdf_) return "PDF";
    QString model = info_.makeAndModel();
    return model.isEmpty() ? std::string("CUPS") : model.toStdString();
  }
  std::string port() override { return pdf_ ? std::string("FILE:") : info_.location().toStdString(); }

  bool getProperty(PrinterProperty p, int16_t& value) override;
  bool setProperty(PrinterProperty p, int16_t value) override;

  DeviceMetrics metrics() override {
    return {printer_->logicalDpiX(), printer_->logicalDpiY(), printer_->width(), printer_->height()};
  }

  bool startDocument() override {
    if (open_) return true;
    if (pdf_) {
      std::string path = pdfpath_;
      if (path.empty()) {
        // The dialog adds the suffix itself, so that it asks before replacing
        // the file that is really written.
        QFileDialog dialog(parent_, "Print to PDF", QString(), "PDF files (*.pdf)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("pdf");
        // The print has set the hourglass; the file name is asked with the
        // usual pointer.
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = dialog.exec();
        QGuiApplication::restoreOverrideCursor();
        if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
        if (path.empty()) return false;
      }
      target_ = path;
    }
    open_ = true;
    breakpending_ = false;
    return true;
  }

  // First method: the raster drawn as an image, one image pixel on one device pixel.
  bool drawPicture(const Picture& picture, int width, int height) override {
    QRect r = area(picture, width, height);
    if (r.isEmpty() || !page()) return false;
    painter_->drawImage(r, rasterof(picture), r);
    return true;
  }
  // Second method: a copy converted to 24-bit colour, drawn the same way.
  bool bitBlt(const Picture& picture, int width, int height) override {
    QRect r = area(picture, width, height);
    if (r.isEmpty() || !page()) return false;
    QImage copy = rasterof(picture).copy(r).convertToFormat(QImage::Format_RGB888);
    if (copy.isNull()) return false;
    painter_->drawImage(r.topLeft(), copy);
    return true;
  }
  // Third method: through a pixmap, drawn into a rectangle of its own size.
  bool stretchBlt(const Picture& picture, int width, int height) override {
    QRect r = area(picture, width, height);
    if (r.isEmpty() || !page()) return false;
    QPixmap pixmap = QPixmap::fromImage(rasterof(picture).copy(r));
    if (pixmap.isNull()) return false;
    painter_->drawPixmap(r, pixmap);
    return true;
  }
  bool setPixel(int x, int y, uint32_t rgb) override {
    if (!page()) return false;
    painter_->fillRect(QRect(x, y, 1, 1), QColor::fromRgb(rgb));
    return true;
  }

  bool newPage() override {
    if (!open_) return false;
    if (painter_) breakpending_ = true;
    return true;
  }

  bool endDocument() override {
    if (!open_) return false;
    open_ = false;
    breakpending_ = false;
    refused_ = false;
    if (!painter_) return true;
    bool ended = painter_->end();
    painter_.reset();
    if (out_) {
      // The finished PDF replaces the file named for it in one step; a
      // failed write keeps the old file and says why.
      pdfwriter_.reset();
      device_.reset();
      if (out_->commit() != 0 || !ended) {
        report(out_->error() != 0 ? out_->reason() : std::string("The document could not be completed."));
        ended = false;
      }
      out_.reset();
    }
    return ended;
  }

 private:
  // The part of the picture a transfer of width x height covers.
  static QRect area(const Picture& picture, int width, int height) {
    return QRect(0, 0, std::min(width, picture.width()), std::min(height, picture.height()));
  }
  // Makes sure a page is begun to draw on: the painter for the first page, a
  // page break for a page after a newPage.
  bool page() {
    if (!open_ || refused_) return false;
    if (!painter_) {
      QPaintDevice* device = printer_.get();
      if (pdf_) {
        device = beginpdf();
        if (!device) return false;
      }
      auto painter = std::make_unique<QPainter>();
      if (!painter->begin(device)) {
        pdfwriter_.reset();
        device_.reset();
        out_.reset();
        return false;
      }
      // Images go into the document without lossy compression, pixel for pixel.
      painter->setRenderHint(QPainter::LosslessImageRendering);
      painter_ = std::move(painter);
      breakpending_ = false;
      clip();
      return true;
    }
    if (breakpending_) {
      if (!(pdfwriter_ ? pdfwriter_->newPage() : printer_->newPage())) return false;
      breakpending_ = false;
      clip();
    }
    return true;
  }
  // The PDF is written through the replace-when-complete writer, on the
  // printer's page layout and resolution: until the document ends a file of
  // that name is left as it was, and a program ended in the middle of a
  // document leaves no half-written PDF under that name. A target that cannot
  // be written is reported once; the document then draws nothing.
  QPaintDevice* beginpdf() {
    out_ = std::make_unique<ReplaceFile>();
    if (out_->open(target_) != 0) {
      report(out_->reason());
      out_.reset();
      refused_ = true;
      return nullptr;
    }
    device_ = std::make_unique<PdfDevice>(*out_);
    pdfwriter_ = std::make_unique<QPdfWriter>(device_.get());
    pdfwriter_->setResolution(printer_->resolution());
    pdfwriter_->setPageLayout(printer_->pageLayout());
    pdfwriter_->setCreator(printer_->creator());
    pdfwriter_->setTitle(printer_->docName());
    return pdfwriter_.get();
  }
  void report(const std::string& reason) {
    if (report_) report_(target_, reason);
  }
  // Nothing is drawn beyond the drawing surface: an image larger than the
  // surface loses what lies outside it, as on paper, instead of running on
  // into the margins.
  void clip() { painter_->setClipRect(QRect(0, 0, painter_->device()->width(), painter_->device()->height())); }
  // A page setting that changes the drawing surface waits for the document's end.
  bool drawing() const { return painter_ != nullptr; }

  QWidget* parent_;
  bool pdf_ = true;
  QPrinterInfo info_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  bool open_ = false;
  bool breakpending_ = false;
  // The PDF's name as the bytes it is (a file name need not be UTF-8).
  std::string pdfpath_;
  std::string target_;                     // the PDF of the open document
  std::unique_ptr<ReplaceFile> out_;       // its new content until it ends
  std::unique_ptr<PdfDevice> device_;      // the PDF engine's output into out_
  std::unique_ptr<QPdfWriter> pdfwriter_;  // the PDF engine on device_
  bool refused_ = false;                   // the target cannot be written: nothing is drawn
  std::function<void(const std::string& path, const std::string& reason)> report_;
};

bool QtPrinter::getProperty(PrinterProperty p, int16_t& value) {
  switch (p) {
    case PrinterProperty::Orientation:
      value = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
      return true;
    case PrinterProperty::Copies:
      if (pdf_) return false;
      value = static_cast<int16_t>(std::clamp(printer_->copyCount(), 1, 32767));
      return true;
    case PrinterProperty::Duplex:
      if (pdf_ || info_.supportedDuplexModes().isEmpty()) return false;
      switch (printer_->duplex()) {
        case QPrinter::DuplexNone: value = 1; break;
        case QPrinter::DuplexShortSide: value = 3; break;
        default: value = 2; break;
      }
      return true;
    case PrinterProperty::ColorMode: value = printer_->colorMode() == QPrinter::GrayScale ? 1 : 2; return true;
    case PrinterProperty::PrintQuality:
      value = static_cast<int16_t>(std::clamp(printer_->resolution(), 1, 32767));
      return true;
    case PrinterProperty::PaperBin: return false;  // Qt chooses no paper source on this platform
    case PrinterProperty::PaperSize: {
      int id = printer_->pageLayout().pageSize().windowsId();
      if (id <= 0) return false;
      value = static_cast<int16_t>(id);
      return true;
    }
  }
  return false;
}

bool QtPrinter::setProperty(PrinterProperty p, int16_t value) {
  switch (p) {
    case PrinterProperty::Orientation:
      if (value != 1 && value != 2) return false;
      return printer_->setPageOrientation(value == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    case PrinterProperty::Copies:
      if (pdf_ || value < 1) return false;
      printer_->setCopyCount(value);
      return true;
    case PrinterProperty::Duplex: {
      if (pdf_ || value < 1 || value > 3) return false;
      const QPrinter::DuplexMode modes[] = {QPrinter::DuplexNone, QPrinter::DuplexLongSide, QPrinter::DuplexShortSide};
      QPrinter::DuplexMode mode = modes[value - 1];
      if (!info_.supportedDuplexModes().contains(mode)) return false;
      printer_->setDuplex(mode);
      return true;
    }
    case PrinterProperty::ColorMode: {
      if (value != 1 && value != 2) return false;
      QPrinter::ColorMode mode = value == 1 ? QPrinter::GrayScale : QPrinter::Color;
      if (!pdf_ && !info_.supportedColorModes().isEmpty() && !info_.supportedColorModes().contains(mode)) return false;
      printer_->setColorMode(mode);
      return true;
    }
    case PrinterProperty::PrintQuality: {
      if (value <= 0 || drawing()) return false;
      bool offered =
          pdf_ ? std::find(std::begin(kPdfResolutions), std::end(kPdfResolutions), value) != std::end(kPdfResolutions)
               : (info_.supportedResolutions().isEmpty() ? value == printer_->resolution()
                                                         : info_.supportedResolutions().contains(value));
      if (!offered) return false;
      printer_->setResolution(value);
      return true;
    }
    case PrinterProperty::PaperBin: return false;
    case PrinterProperty::PaperSize: {
      QPageSize::PageSizeId id = QPageSize::id(static_cast<int>(value));
      if (value <= 0 || id == QPageSize::Custom) return false;
      if (!pdf_) {
        const QList<QPageSize> sizes = info_.supportedPageSizes();
        if (!sizes.isEmpty() &&
            std::none_of(sizes.begin(), sizes.end(), [id](const QPageSize& s) { return s.id() == id; }))
          return false;
      }
      if (!printer_->setPageSize(QPageSize(id))) return false;
      if (pdf_) printer_->setPageMargins(kPdfMargins, QPageLayout::Inch);
      return true;
    }
  }
  return false;
}

// Print Setup: the printer and its seven page settings. A value the lists do
// not know is kept as its own entry, so OK without changes gives back what
// the dialog started from.
class PrintSetupDialog : public QDialog {
 public:
  PrintSetupDialog(QWidget* parent, const std::vector<std::string>& printers, const std::string& current,
                   const int16_t settings[7])
      : QDialog(parent) {
    setObjectName("printsetup");
    setWindowTitle("Print Setup");
    auto* form = new QFormLayout(this);

    printer_ = new QComboBox(this);
    printer_->setObjectName("printer");
    for (const std::string& name : printers) printer_->addItem(qtext(name));
    int at = printer_->findText(qtext(current));
    if (at < 0) {
      printer_->addItem(qtext(current));
      at = printer_->count() - 1;
    }
    printer_->setCurrentIndex(at);
    form->addRow("&Printer:", printer_);

    using Items = std::vector<std::pair<const char*, int>>;
    std::vector<std::pair<QString, int>> sizes;
    for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::A4, QPageSize::A3, QPageSize::A5,
                                     QPageSize::Executive, QPageSize::Tabloid, QPageSize::B5})
      sizes.emplace_back(QPageSize::name(id), QPageSize::windowsId(id));

    choice(form, "orientation", "&Orientation:", Items{{"Portrait", 1}, {"Landscape", 2}}, settings[0]);
    auto* copies = new QSpinBox(this);
    copies->setObjectName("copies");
    copies->setRange(0, 9999);
    copies->setSpecialValueText("(not set)");
    copies->setValue(settings[1]);
    copies_ = copies;
    form->addRow("&Copies:", copies);
    choice(form, "duplex", "&Two-sided:", Items{{"One-sided", 1}, {"Long edge", 2}, {"Short edge", 3}}, settings[2]);
    choice(form, "colormode", "Co&lour:", Items{{"Monochrome", 1}, {"Colour", 2}}, settings[3]);
    choice(form, "printquality", "&Resolution:", Items{{"300 dpi", 300}, {"600 dpi", 600}, {"1200 dpi", 1200}},
           settings[4]);
    choice(form, "paperbin", "Paper &source:",
           Items{{"Upper tray", 1},
                 {"Lower tray", 2},
                 {"Middle tray", 3},
                 {"Manual feed", 4},
                 {"Envelope", 5},
                 {"Automatic", 7},
                 {"Cassette", 14}},
           settings[5]);
    combos_.back()->setEnabled(false);  // no printer here takes a paper source
    auto* papersize = addcombo("papersize");
    for (const auto& [text, id] : sizes) papersize->addItem(text, id);
    choose(papersize, settings[6]);
    form->addRow("Paper si&ze:", papersize);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
  }

  PrintSetupResult result() const {
    PrintSetupResult r;
    r.cancelled = false;
    r.devicename = printer_->currentText().toStdString();
    // Record order: orientation, copies, duplex, colour, quality, bin, size.
    r.settings[1] = static_cast<int16_t>(copies_->value());
    for (size_t i = 0; i < combos_.size(); ++i)
      r.settings[kSlots[i]] = static_cast<int16_t>(combos_[i]->currentData().toInt());
    return r;
  }

 private:
  // The record slot of each combo box, in the order they are made.
  static constexpr int kSlots[] = {0, 2, 3, 4, 5, 6};

  QComboBox* addcombo(const char* name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    combos_.push_back(box);
    return box;
  }
  static void choose(QComboBox* box, int16_t value) {
    int at = box->findData(static_cast<int>(value));
    if (at < 0) {
      box->addItem(value == 0 ? QString("(not set)") : QString("(%1)").arg(value), static_cast<int>(value));
      at = box->count() - 1;
    }
    box->setCurrentIndex(at);
  }
  void choice(QFormLayout* form, const char* name, const char* label,
              const std::vector<std::pair<const char*, int>>& items, int16_t value) {
    QComboBox* box = addcombo(name);
    for (const auto& [text, code] : items) box->addItem(text, code);
    choose(box, value);
    form->addRow(label, box);
  }

  QComboBox* printer_ = nullptr;
  QSpinBox* copies_ = nullptr;
  std::vector<QComboBox*> combos_;
};

class QtPrinterSystem : public PrinterSystem {
 public:
  QtPrinterSystem(QWidget* parent, FirstPrinter first) : parent_(parent), printer_(parent) {
    if (first == FirstPrinter::SystemDefault) {
      QPrinterInfo info = QPrinterInfo::defaultPrinter();
      if (!info.isNull()) printer_.selectInstalled(info);
    }
  }

  Printer& printer() override { return printer_; }

  std::vector<std::string> installedPrinters() override {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
    names.push_back(kPdfPrinterName);
    return names;
  }

  bool selectPrinter(const std::string& name) override {
    if (name == kPdfPrinterName) {
      if (!printer_.isPdf()) printer_.selectPdf();
      return true;
    }
    QPrinterInfo info = QPrinterInfo::printerInfo(qtext(name));
    if (info.isNull()) return false;
    if (printer_.isPdf() || printer_.name() != info.printerName()) printer_.selectInstalled(info);
    return true;
  }

  PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) override {
    PrintSetupDialog dialog(parent_, installedPrinters(), devicename, settings);
    if (dialog.exec() != QDialog::Accepted) return PrintSetupResult{};
    return dialog.result();
  }

  void setPdfPath(const std::string& path) override { printer_.setPdfPath(path); }
  void setFailureReport(std::function<void(const std::string& path, const std::string& reason)> report) override {
    printer_.setFailureReport(std::move(report));
  }

 private:
  QWidget* parent_;
  QtPrinter printer_;
};

}  // namespace

MessageBoxSpec pdfFailureBox(const std::string& path, const std::string& reason) {
  return {"The PDF file could not be written:\r\n" + path + "\r\n" + reason + "\r\nThe file is left as it was.",
          Buttons::OK, Icon::Exclamation, kPdfPrinterName};
}

std::unique_ptr<PrinterSystem> makePrinterSystem(QWidget* parent, FirstPrinter first) {
  return std::make_unique<QtPrinterSystem>(parent, first);
}

}  // namespace tarnell::qt
