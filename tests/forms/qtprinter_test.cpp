// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdlib>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "library/picture.h"
#include "platform/qt/encode.h"
#include "platform/qt/qtprinter.h"
#include "support/scripted_platform.h"

using namespace tarnell;
using tarnell::qt::FirstPrinter;
using P = PrinterProperty;

namespace {

// Exercises the built-in PDF printer through the Printer interface, then the encoder that turns a
// picture into PNG or PDF bytes. A printer test names the output with setPdfPath, starts a
// document, draws and breaks pages, and ends it, and only then is the file there to be examined.
// Page counts come from the PDF's own text, while exact pixels are checked by rendering the file
// with pdftocairo, and those tests are skipped where that tool is missing. The encoder tests read
// a PNG back with Qt and compare it with the picture.
struct PdfPrinterFixture : ::testing::Test {
  std::unique_ptr<qt::PrinterSystem> system = qt::makePrinterSystem(nullptr, FirstPrinter::Pdf);
  // Refers to an object held by system, which is declared first and so is destroyed after this
  // reference has gone out of use.
  Printer& printer = system->printer();
  QTemporaryDir dir;
  test::ScriptedPlatform p;
  Picture picture{p.textEngine(), &p};

  PdfPrinterFixture() {
    picture.setWidth(30);
    picture.setHeight(20);
    picture.clear();
  }
  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
  // Pages of a PDF file as its page objects count them.
  static int pages(const std::string& file) {
    QFile f(QString::fromStdString(file));
    // -1 keeps a file that cannot be opened apart from one that has no pages.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QByteArray pdf = f.readAll();
    // Each pattern includes the character after the word, so the page tree's own "/Type /Pages" is
    // not counted as a page.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") +
                            pdf.count("/Type /Page>") + pdf.count("/Type /Page "));
  }
};

}  // namespace

TEST_F(PdfPrinterFixture, ThePdfPrinterIsALetterPageAt600DotsWithQuarterInchMargins) {
  EXPECT_EQ(printer.deviceName(), "Print to PDF");
  DeviceMetrics m = printer.metrics();
  EXPECT_EQ(m.logpixelsx, 600);
  EXPECT_EQ(m.logpixelsy, 600);
  // Letter is 8.5 x 11 inches. Less a quarter inch on each side, that is 8 x 10.5 inches, or 4800
  // x 6300 dots at 600 per inch.
  EXPECT_EQ(m.horzres, 4800);
  EXPECT_EQ(m.vertres, 6300);
  struct Case {
    P property;
    bool supported;
    int16_t value;
  };
  for (Case c : {Case{P::Orientation, true, 1}, Case{P::Copies, false, 0}, Case{P::Duplex, false, 0},
                 Case{P::ColorMode, true, 2}, Case{P::PrintQuality, true, 600}, Case{P::PaperBin, false, 0},
                 Case{P::PaperSize, true, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.property));
    // A starting value no property has, so a call that reports success without filling it in is
    // caught.
    int16_t value = -99;
    EXPECT_EQ(printer.getProperty(c.property, value), c.supported);
    if (c.supported) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST_F(PdfPrinterFixture, PageSettingsChangeTheReportedSurfaceAndBadValuesAreRefused) {
  EXPECT_TRUE(printer.setProperty(P::Orientation, 2));
  // Landscape swaps the two sizes. The resolution is untouched.
  EXPECT_EQ(printer.metrics().horzres, 6300);
  EXPECT_EQ(printer.metrics().vertres, 4800);
  EXPECT_TRUE(printer.setProperty(P::Orientation, 1));
  EXPECT_TRUE(printer.setProperty(P::PrintQuality, 300));
  EXPECT_EQ(printer.metrics().logpixelsy, 300);
  // 8 inches x 300 dots.
  EXPECT_EQ(printer.metrics().horzres, 2400);
  EXPECT_TRUE(printer.setProperty(P::PaperSize, 9));  // A4 (595 points) less half an inch, at 300 dpi
  // 595 / 72 = 8.264 inches, less 0.5 is 7.764, and times 300 is 2329.2, cut to 2329.
  EXPECT_EQ(printer.metrics().horzres, 2329);
  int16_t size = 0;
  ASSERT_TRUE(printer.getProperty(P::PaperSize, size));
  EXPECT_EQ(size, 9);
  // Copies and PaperBin are refused because this printer does not support them, the others because
  // the value is out of range for a property it does support.
  for (auto [property, value] :
       {std::pair{P::Orientation, 0}, std::pair{P::PrintQuality, 333}, std::pair{P::PaperSize, 0},
        std::pair{P::ColorMode, 3}, std::pair{P::Copies, 2}, std::pair{P::PaperBin, 1}})
    EXPECT_FALSE(printer.setProperty(property, static_cast<int16_t>(value))) << static_cast<int>(property);
}

TEST_F(PdfPrinterFixture, ADocumentHasOnePagePerDrawnPageAndNoEmptyPageAfterTheLastBreak) {
  // With the path set beforehand, startDocument does not ask for a file name.
  system->setPdfPath(path("batch.pdf"));
  ASSERT_TRUE(printer.startDocument());
  EXPECT_TRUE(printer.drawPicture(picture, 30, 20));
  EXPECT_TRUE(printer.newPage());
  EXPECT_TRUE(printer.bitBlt(picture, 30, 20));
  EXPECT_TRUE(printer.newPage());
  EXPECT_TRUE(printer.stretchBlt(picture, 30, 20));
  EXPECT_TRUE(printer.newPage());
  // A single pixel is enough to make this a page of its own.
  EXPECT_TRUE(printer.setPixel(0, 0, 0xFF00FF00u));
  EXPECT_TRUE(printer.newPage());
  // Two breaks in a row with nothing drawn after them: both succeed, but neither adds a page, so
  // the count stays at the four that were drawn on.
  EXPECT_TRUE(printer.newPage());
  EXPECT_TRUE(printer.endDocument());
  EXPECT_EQ(pages(path("batch.pdf")), 4);
  EXPECT_FALSE(printer.endDocument()) << "no document open any more";
  EXPECT_FALSE(printer.drawPicture(picture, 30, 20));
}

TEST_F(PdfPrinterFixture, AnOlderFileOfTheNameIsReplacedOnlyWhenTheDocumentEnds) {
  {
    // The block closes the file, and so writes it out, before the printer starts.
    QFile old(dir.filePath("out.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older document");
  }
  // Opens the file afresh at each call, so it sees what is on disk at that moment. A missing file
  // reads as empty.
  auto content = [&] {
    QFile f(dir.filePath("out.pdf"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  system->setPdfPath(path("out.pdf"));
  ASSERT_TRUE(printer.startDocument());
  ASSERT_TRUE(printer.drawPicture(picture, 30, 20));
  printer.newPage();
  ASSERT_TRUE(printer.drawPicture(picture, 30, 20));
  EXPECT_EQ(content(), QByteArray("older document")) << "a program ended here leaves the older file whole";
  ASSERT_TRUE(printer.endDocument());
  EXPECT_TRUE(content().startsWith("%PDF"));
  EXPECT_EQ(pages(path("out.pdf")), 2);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.pdf"}) << "no temporary file is left";
  // The permissions of a new file, not those of a temporary one.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The mask can only be read by setting it, so it was put back at once. With a mask of 022 the
  // bit 004 is clear and others must be able to read the file; with 077 they must not.
  EXPECT_EQ((QFile::permissions(dir.filePath("out.pdf")) & QFileDevice::ReadOther) != 0, (mask & 004) == 0);
}

TEST_F(PdfPrinterFixture, ADocumentWithNothingDrawnWritesNoFile) {
  system->setPdfPath(path("empty.pdf"));
  ASSERT_TRUE(printer.startDocument());
  // A page break before any drawing is no error, and the document ends successfully without
  // leaving a file.
  EXPECT_TRUE(printer.newPage());
  EXPECT_TRUE(printer.endDocument());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("empty.pdf"))));
}

TEST_F(PdfPrinterFixture, TheBuiltInPrinterIsAlwaysOfferedAndUnknownNamesAreRefused) {
  std::vector<std::string> names = system->installedPrinters();
  ASSERT_FALSE(names.empty());
  // Last in the list, after whatever printers the system itself has.
  EXPECT_EQ(names.back(), "Print to PDF");
  EXPECT_TRUE(system->selectPrinter("Print to PDF"));
  EXPECT_FALSE(system->selectPrinter("No Such Printer 0815"));
  // The refused name leaves the earlier choice in force.
  EXPECT_EQ(printer.deviceName(), "Print to PDF");
}

TEST_F(PdfPrinterFixture, PrintSetupGivesBackWhatItStartedFromOrWhatWasChosenOrACancel) {
  // In the order orientation, copies, duplex, colour mode, quality, paper bin, paper size. The
  // zeros stand at the properties this printer does not support.
  const int16_t start[7] = {1, 0, 0, 2, 600, 0, 1};
  auto answer = [](std::function<void(QWidget&)> fn) {
    // The function is copied into the timer because answer returns before the dialog is up.
    QTimer::singleShot(0, [fn] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      fn(*dialog);
    });
  };
  auto press = [](QWidget& dialog, QDialogButtonBox::StandardButton which) {
    dialog.findChild<QDialogButtonBox*>("buttons")->button(which)->click();
  };

  answer([&](QWidget& d) { press(d, QDialogButtonBox::Ok); });
  PrintSetupResult same = system->printSetupDialog("Print to PDF", start);
  EXPECT_FALSE(same.cancelled);
  EXPECT_EQ(same.devicename, "Print to PDF");
  // Pressing OK without a change must give all seven values back, the zeros included.
  EXPECT_EQ(std::vector<int16_t>(same.settings, same.settings + 7), std::vector<int16_t>(start, start + 7));

  answer([&](QWidget& d) {
    auto* orientation = d.findChild<QComboBox*>("orientation");
    // Chosen by the value stored with the entry, not by its position, so the order of the list may
    // change.
    orientation->setCurrentIndex(orientation->findData(2));
    d.findChild<QSpinBox*>("copies")->setValue(3);
    auto* size = d.findChild<QComboBox*>("papersize");
    size->setCurrentIndex(size->findData(9));
    press(d, QDialogButtonBox::Ok);
  });
  PrintSetupResult chosen = system->printSetupDialog("Print to PDF", start);
  // Only the three values touched differ from the start: orientation 2, copies 3 and paper size 9.
  EXPECT_EQ(std::vector<int16_t>(chosen.settings, chosen.settings + 7), (std::vector<int16_t>{2, 3, 0, 2, 600, 0, 9}));

  answer([&](QWidget& d) { press(d, QDialogButtonBox::Cancel); });
  EXPECT_TRUE(system->printSetupDialog("Print to PDF", start).cancelled);
}

TEST_F(PdfPrinterFixture, EachTransferPutsOneImagePixelOnOnePrinterPixelAtTheSurfacesTopLeft) {
  // command -v fails when the tool cannot be found, and the test is then skipped instead of
  // failing.
  if (std::system("command -v pdftocairo >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftocairo (poppler-utils) is missing";
  // Red follows the column and green the row, so no two pixels are alike and a shift, a flip or a
  // smoothed edge shows up. The stride counts pixels, not bytes.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x)
      picture.bits()[y * picture.stride() + x] = 0xFF000000u | (x * 8) << 16 | (y * 12) << 8 | 0x40;
  system->setPdfPath(path("pixels.pdf"));
  ASSERT_TRUE(printer.startDocument());
  ASSERT_TRUE(printer.drawPicture(picture, 30, 20));
  printer.newPage();
  ASSERT_TRUE(printer.bitBlt(picture, 30, 20));
  printer.newPage();
  ASSERT_TRUE(printer.stretchBlt(picture, 30, 20));
  printer.newPage();
  // The fourth page is drawn pixel by pixel, so all four ways of putting an image on paper are
  // held to the same result.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) printer.setPixel(x, y, picture.pixel(x, y));
  ASSERT_TRUE(printer.endDocument());
  // Cairo's renderer puts an image drawn at device scale on whole pixels.
  std::string command =
      "pdftocairo -r 600 -x 0 -y 0 -W 400 -H 400 -png '" + path("pixels.pdf") + "' '" + path("page") + "'";
  // Rendering at 600 per inch, the printer's own resolution, makes one output pixel one printer
  // pixel. The 400 x 400 cut takes in the margin of 150 and the whole image.
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    QImage shot(dir.filePath(QString("page-%1.png").arg(page)));
    ASSERT_FALSE(shot.isNull()) << QDir(dir.path()).entryList().join(' ').toStdString();
    // The drawing surface begins a quarter inch (150 pixels) from each edge.
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x)
        if ((shot.pixel(150 + x, 150 + y) | 0xFF000000u) != picture.pixel(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
    // The neighbours of the image must be blank paper: 149 is just left of it, 180 = 150 + 30 just
    // right, and 170 = 150 + 20 just below.
    EXPECT_EQ(shot.pixel(149, 150) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(180, 150) | 0xFF000000u, 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixel(150, 170) | 0xFF000000u, 0xFFFFFFFFu);
  }
}

TEST_F(PdfPrinterFixture, WhatLiesBeyondTheDrawingSurfaceIsClippedAtItsEdge) {
  if (std::system("command -v pdftocairo >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftocairo (poppler-utils) is missing";
  // At 300 dpi the surface is 2400 x 3150 pixels from (75, 75); a black
  // picture a little wider and taller than that.
  ASSERT_TRUE(printer.setProperty(P::PrintQuality, 300));
  // 50 pixels more than the surface each way, so the picture would reach into both margins if it
  // were not clipped.
  picture.setWidth(2450);
  picture.setHeight(3200);
  std::fill(picture.bits(), picture.bits() + static_cast<size_t>(picture.stride()) * 3200, 0xFF000000u);
  system->setPdfPath(path("wide.pdf"));
  ASSERT_TRUE(printer.startDocument());
  ASSERT_TRUE(printer.drawPicture(picture, 2450, 3200));
  printer.newPage();
  ASSERT_TRUE(printer.bitBlt(picture, 2450, 3200));
  ASSERT_TRUE(printer.endDocument());
  // The surface's bottom-right corner and the margins beyond it, on both pages.
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    // -singlefile leaves the page number out of the name, so each turn writes corner.png over the
    // one before.
    std::string command = "pdftocairo -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " -r 300 -x 2425 -y 3175 -W 100 -H 100 -png -singlefile '" + path("wide.pdf") + "' '" +
                          path("corner") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    QImage shot(dir.filePath("corner.png"));
    ASSERT_EQ(shot.width(), 100);
    // The surface ends at 75 + 2400 = 2475 across and 75 + 3150 = 3225 down. The cut starts at
    // 2425, 3175, so 49 is the last pixel inside and 50 the first one outside.
    EXPECT_EQ(shot.pixel(49, 49) | 0xFF000000u, 0xFF000000u) << "inside the surface";
    EXPECT_EQ(shot.pixel(50, 10) | 0xFF000000u, 0xFFFFFFFFu) << "right margin";
    EXPECT_EQ(shot.pixel(10, 50) | 0xFF000000u, 0xFFFFFFFFu) << "bottom margin";
  }
}

TEST_F(PdfPrinterFixture, TheFileNameIsAskedWithTheUsualPointerAndAsksBeforeReplacingTheFileWithTheSuffix) {
  {
    QFile old(dir.filePath("old.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older document");
  }
  bool asked = false;
  // Starts as the wrong shape, so the test also fails if no pointer is set while the name is
  // asked.
  Qt::CursorShape pointer = Qt::WaitCursor;
  QApplication::setOverrideCursor(Qt::WaitCursor);  // the print's hourglass
  // No path was set in this test, so startDocument opens the file dialog and this runs inside it.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    if (QApplication::overrideCursor()) pointer = QApplication::overrideCursor()->shape();
    dialog->setDirectory(dir.path());
    // Given without the suffix: the question must be about old.pdf, the file that would really be
    // written.
    dialog->selectFile("old");
    // The replace question: No keeps the file; then the name is cancelled.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      asked = box != nullptr;
      if (box) box->button(QMessageBox::No)->click();
    });
    // The timer for the question had to be queued before this call, which does not return until
    // the question is answered.
    QMetaObject::invokeMethod(dialog, "accept");
    // After No the name dialog is still open. Cancelling it makes startDocument fail.
    if (dialog->isVisible()) dialog->reject();
  });
  EXPECT_FALSE(printer.startDocument());
  // The hourglass must be back once the name has been asked, since the print that set it is still
  // responsible for it.
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QApplication::restoreOverrideCursor();
  EXPECT_TRUE(asked) << "old.pdf is about to be replaced";
  EXPECT_EQ(pointer, Qt::ArrowCursor) << "the file name is asked with the usual pointer";
  QFile old(dir.filePath("old.pdf"));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("older document"));
}

namespace {

// A PNG file's bytes read back by Qt's own reader (a null image when they are no PNG).
QImage readback(const std::string& png) {
  // The format is named, so Qt does not try its other readers on the bytes.
  return QImage::fromData(QByteArray(png.data(), static_cast<qsizetype>(png.size())), "PNG");
}

// The pixels of the image that are not the picture's (all of them when the sizes differ).
int differing(const QImage& image, const Picture& picture) {
  if (image.width() != picture.width() || image.height() != picture.height()) return picture.width() * picture.height();
  int wrong = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((image.pixel(x, y) | 0xFF000000u) != picture.pixel(x, y)) ++wrong;
  return wrong;
}

}  // namespace

TEST(EncodePicture, APngHoldsThePixelsAndAPdfPageIsThePictureAtTrueScale) {
  test::ScriptedPlatform p;
  Picture picture{p.textEngine(), &p};
  picture.setWidth(600);
  picture.setHeight(150);
  picture.clear();
  // One row in the middle gets a blue ramp that repeats every 256 pixels; the rest keeps the
  // cleared background.
  for (int x = 0; x < 600; ++x)
    picture.bits()[75 * picture.stride() + x] = 0xFF000000u | static_cast<uint32_t>(x % 256);

  const QImage image = readback(qt::encodePicture(picture, PictureFormat::Png, 300, 300));
  ASSERT_EQ(image.size(), QSize(600, 150));
  EXPECT_EQ(differing(image, picture), 0);
  // PNG stores whole pixels per metre: 300 / 0.0254 = 11811.02.
  EXPECT_EQ(image.dotsPerMeterX(), 11811);  // 300 per inch

  // 600 x 150 pixels at 300 x 150 per inch: a page of 2 x 1 inches (144 x 72 points).
  const std::string pdf = qt::encodePicture(picture, PictureFormat::Pdf, 300, 150);
  ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
  const std::string mediabox = "/MediaBox [0 0 ";
  const size_t at = pdf.find(mediabox);
  ASSERT_NE(at, std::string::npos);
  // Reads the page's width and height as numbers, so 144 and 144.0 would both pass.
  std::istringstream box(pdf.substr(at + mediabox.size(), 64));
  double width = 0, height = 0;
  ASSERT_TRUE(box >> width >> height);
  EXPECT_DOUBLE_EQ(width, 144);
  EXPECT_DOUBLE_EQ(height, 72);
  // A resolution of zero gives no page size, and the encoder answers with an empty string.
  EXPECT_TRUE(qt::encodePicture(picture, PictureFormat::Pdf, 0, 150).empty());
}

// Every row differs from the one above in a different way (the writer
// filters each row by the one above it), in all three colours, at an odd
// width; and each axis keeps its own pixels per inch.
TEST(EncodePicture, APngReadsBackAsThePictureRowByRow) {
  test::ScriptedPlatform p;
  Picture picture{p.textEngine(), &p};
  picture.setWidth(37);
  picture.setHeight(29);
  picture.clear();
  // A fixed seed makes the same noise on every run, so a failure can be repeated. The arithmetic
  // below wraps at 32 bits, which is well defined for unsigned numbers.
  uint32_t state = 12345;
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 37; ++x) {
      state = state * 1664525u + 1013904223u;
      // Runs of one colour down a column, broken at random rows, beside noise.
      const uint32_t rgb = x % 3 == 0 ? (y / 5) * 0x0A0B0Cu : state >> 8;
      // Every third column keeps one colour for five rows and then steps on, from black to
      // 0x0A0B0C at row 5. The shift by 8 leaves 24 bits of noise, so neither kind touches the
      // opaque alpha byte.
      picture.bits()[y * picture.stride() + x] = 0xFF000000u | rgb;
    }
  const QImage image = readback(qt::encodePng(picture, 96, 200));
  ASSERT_EQ(image.size(), QSize(37, 29));
  EXPECT_EQ(differing(image, picture), 0);
  // 96 / 0.0254 = 3779.5, rounded to 3780, and 200 / 0.0254 = 7874.0. Two different values show
  // whether the axes were swapped.
  EXPECT_EQ(image.dotsPerMeterX(), 3780);
  EXPECT_EQ(image.dotsPerMeterY(), 7874);
}
