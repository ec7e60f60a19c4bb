// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "output/print.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;
using test::MemoryPrinter;

namespace {

// A viewer whose picture is built for the memory printer (600 dpi, 4800 x 6300),
// holding a small picture with a different colour in every pixel.
struct PrintFixture : ::testing::Test {
  // Declared before the viewer, which is built from it.
  test::ScriptedPlatform p;
  Viewer v{p};
  // An alias for the platform's printer, so its calls, pages and settings can be read after a
  // print.
  MemoryPrinter& printer = p.memprinter;

  PrintFixture() {
    v.settings.outdevice = 1;
    v.settings.dpix = v.settings.dpi = 600;
    v.settings.devwidth = 4800;
    v.settings.devheight = 6300;
    paint(5, 3);
    // Page settings saved by Print Setup, which every ended document puts back.
    v.printerstate = {2, 3, 1, 1, 300, 4, 9};
  }

  // The colour holds the position, the row in the second byte and the column in the lowest: column
  // 4 of row 2 is 0xFF000204. A shifted or mirrored page therefore cannot match. The index uses
  // the stride because a stored row may be longer than the picture is wide.
  void paint(int w, int h) {
    v.picture1.setWidth(w);
    v.picture1.setHeight(h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.picture1.bits()[y * v.picture1.stride() + x] = 0xFF000000u | (y << 8) | x;
  }

  int count(const std::string& call) const {
    return static_cast<int>(std::count(printer.calls.begin(), printer.calls.end(), call));
  }
  // 300 and 9 are the fifth and the last of the saved values, so finding both in the printer means
  // that the settings were put back.
  bool restored() {
    return printer.properties[PrinterProperty::PrintQuality] == 300 &&
           printer.properties[PrinterProperty::PaperSize] == 9;
  }
  // The page holds the picture pixel for pixel from its top-left corner.
  void expectPagePrinted(const MemoryPrinter::Page& page) {
    // The sizes are asserted first, since the loops below index the page's pixels by its own
    // width.
    ASSERT_EQ(page.width, v.picture1.width());
    ASSERT_EQ(page.height, v.picture1.height());
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        EXPECT_EQ(page.pixels[y * page.width + x], v.picture1.pixel(x, y)) << x << "," << y;
  }
};

const std::string CRLF = "\r\n";

}  // namespace

TEST_F(PrintFixture, WithoutGraphicsSaveOnlyTheCanNotPrintBoxIsShownAndThePrinterIsLeftAlone) {
  v.settings.graphicssave = 0;
  v.settings.outdevice = 0;  // would otherwise ask about the scale first
  fileprint(v);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "You must have GRAPHICS SAVE option selected" + CRLF +
                                 "in order to print. Choose  GRAPHICS  under" + CRLF + "the Edit pulldown menu.");
  EXPECT_EQ(p.boxes[0].buttons, Buttons::OK);
  EXPECT_EQ(p.boxes[0].icon, Icon::Exclamation);
  EXPECT_EQ(p.boxes[0].title, "Tarnell CAN NOT PRINT");
  // Neither a document nor a setting was touched: the refusal comes before any printer work, and
  // before the scale question.
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_EQ(p.yields, 0);
}

TEST_F(PrintFixture, TheQuestionsHaveTheirExactTextsButtonsAndIcons) {
  v.settings.outdevice = 0;
  // The 5 x 3 picture is larger than 4 x 2 both ways and the reference is the screen, so all three
  // questions come up in one print.
  v.settings.devwidth = 4;
  v.settings.devheight = 2;
  // One OK for each question; a Cancel at any of them would end the print there.
  p.answers = {Answer::OK, Answer::OK, Answer::OK};
  fileprint(v);
  ASSERT_EQ(p.boxes.size(), 3u);
  EXPECT_EQ(p.boxes[0].text, "Image currently scaled to Screen dimensions." + CRLF +
                                 "Printed copy will not be scaled properly." + CRLF + "Proceed with print?");
  EXPECT_EQ(p.boxes[0].icon, Icon::Information);
  EXPECT_EQ(p.boxes[0].title, "Tarnell Scale Mismatch");
  EXPECT_EQ(p.boxes[1].text, "Picture width Larger than available print area." + CRLF +
                                 "Some of the image will be lost." + CRLF + "Print anyway?");
  EXPECT_EQ(p.boxes[1].icon, Icon::Exclamation);
  EXPECT_EQ(p.boxes[1].title, "Tarnell-Image Too Wide");
  EXPECT_EQ(p.boxes[2].text, "Picture height Larger than available print area." + CRLF +
                                 "Some of the image will be lost." + CRLF + "Print anyway?");
  EXPECT_EQ(p.boxes[2].icon, Icon::Exclamation);
  EXPECT_EQ(p.boxes[2].title, "Tarnell-Image Too Tall");
  for (const auto& b : p.boxes) EXPECT_EQ(b.buttons, Buttons::OKCancel);
  EXPECT_EQ(printer.documents, 1);
}

TEST_F(PrintFixture, TheSizeAndScaleQuestionsDecideWhetherADocumentIsPrinted) {
  struct Case {
    const char* name;
    int16_t outdevice;
    int picw, pich;
    std::vector<Answer> answers;
    std::vector<std::string> titles;
    bool printed;
  };
  // The full titles serve as names for the questions in the table below.
  const std::string scale = "Tarnell Scale Mismatch", wide = "Tarnell-Image Too Wide", tall = "Tarnell-Image Too Tall";
  const Case cases[] = {
      {"exactly the surface size asks nothing", 1, 40, 30, {}, {}, true},
      {"one pixel wider asks, Cancel prints nothing", 1, 41, 30, {Answer::Cancel}, {wide}, false},
      {"one pixel wider asks, OK prints", 1, 41, 30, {Answer::OK}, {wide}, true},
      {"one pixel taller asks, Cancel prints nothing", 1, 40, 31, {Answer::Cancel}, {tall}, false},
      {"wider and taller asks both", 1, 41, 31, {Answer::OK, Answer::OK}, {wide, tall}, true},
      {"Cancel on wide asks nothing more", 1, 41, 31, {Answer::Cancel}, {wide}, false},
      {"screen reference Cancel asks nothing more", 0, 41, 31, {Answer::Cancel}, {scale}, false},
      {"screen reference OK goes on to the size questions", 0, 41, 30, {Answer::OK, Answer::OK}, {scale, wide}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has its own platform and viewer, so its boxes, documents and yields count from
    // zero.
    test::ScriptedPlatform q;
    Viewer w{q};
    w.settings.outdevice = c.outdevice;
    // devwidth and devheight describe the reference device, whichever it is.
    w.settings.devwidth = 40;
    // With a surface of 40 x 30, a picture of exactly that size still fits; the questions start at
    // 41 wide or 31 tall.
    w.settings.devheight = 30;
    w.picture1.setWidth(c.picw);
    w.picture1.setHeight(c.pich);
    q.answers.assign(c.answers.begin(), c.answers.end());
    fileprint(w);
    std::vector<std::string> t;
    for (const auto& b : q.boxes) t.push_back(b.title);
    // Comparing the whole list checks at once which questions came, in what order, and that none
    // followed a Cancel.
    EXPECT_EQ(t, c.titles);
    EXPECT_EQ(q.memprinter.documents, c.printed ? 1 : 0);
    if (!c.printed) {
      EXPECT_TRUE(q.memprinter.calls.empty()) << "no document is opened";
      EXPECT_EQ(q.yields, 0);
    }
    // The busy state must be off again whether the print was made or given up.
    EXPECT_FALSE(q.busy);
  }
}

TEST_F(PrintFixture, APrintPutsEachImagePixelOnOnePrinterPixelAndEndsTheDocument) {
  fileprint(v);
  EXPECT_TRUE(p.boxes.empty());
  // The document has to be open before anything is drawn, so its start is the first call.
  EXPECT_EQ(printer.calls.front(), "startDocument");
  EXPECT_EQ(count("drawPicture"), 1);
  EXPECT_EQ(count("bitBlt") + count("stretchBlt"), 0) << "the first method worked";
  ASSERT_EQ(printer.pages.size(), 1u);
  expectPagePrinted(printer.pages[0]);
  EXPECT_EQ(printer.documents, 1);
  EXPECT_FALSE(printer.docopen);
  EXPECT_TRUE(restored()) << "the saved settings are put back after the document";
  EXPECT_FALSE(p.busy);
  // The print may change how the picture is kept while it works, but must leave it persistent.
  EXPECT_TRUE(v.picture1.persistent());
}

TEST_F(PrintFixture, EachTransferMethodIsTriedOnlyWhenThoseBeforeItFailed) {
  struct Case {
    // Each flag makes one transfer method fail. In the last row the two later methods would fail,
    // but drawPicture succeeds, so they are not even called.
    bool faildraw, failbitblt, failstretch;
    std::vector<std::string> transfers;
  };
  const Case cases[] = {
      {false, false, false, {"drawPicture"}},
      {true, false, false, {"drawPicture", "bitBlt"}},
      {true, true, false, {"drawPicture", "bitBlt", "stretchBlt"}},
      {false, true, true, {"drawPicture"}},
  };
  for (const Case& c : cases) {
    test::ScriptedPlatform q;
    Viewer w{q};
    w.settings.outdevice = 1;
    w.picture1.setWidth(3);
    w.picture1.setHeight(2);
    q.memprinter.faildraw = c.faildraw;
    q.memprinter.failbitblt = c.failbitblt;
    q.memprinter.failstretch = c.failstretch;
    fileprint(w);
    std::vector<std::string> transfers;
    // The printer also records calls such as startDocument; only the transfers are kept, in the
    // order they were tried.
    for (const auto& call : q.memprinter.calls)
      if (call == "drawPicture" || call == "bitBlt" || call == "stretchBlt") transfers.push_back(call);
    EXPECT_EQ(transfers, c.transfers);
    EXPECT_TRUE(q.boxes.empty());
    // A failed attempt leaves no page of its own, so there is one page however many methods were
    // needed.
    ASSERT_EQ(q.memprinter.pages.size(), 1u);
    EXPECT_EQ(q.memprinter.pages[0].width, 3);
    EXPECT_EQ(q.memprinter.documents, 1);
  }
}

TEST_F(PrintFixture, WhenAllThreeMethodsFailTheForcedPrintIsOfferedAndYesCopiesEveryPixel) {
  // With every normal method failing, the print cannot go on without asking.
  printer.faildraw = printer.failbitblt = printer.failstretch = true;
  p.answers = {Answer::Yes};
  fileprint(v);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].text, "Normal Windows Printing Services not responding at this time." + CRLF +
                                 "A 'brute-force' method can be tried if you wish. " + CRLF +
                                 "Be aware however this can require 10's of minutes" + CRLF +
                                 "depending on the size of the image. Choosing YES will  " + CRLF +
                                 "begin the 'forced' print.  Choosing NO will allow" + CRLF +
                                 "you to select another printer from PRINT-SETUP. " + CRLF + "Proceed with Print? " +
                                 CRLF + CRLF);
  EXPECT_EQ(p.boxes[0].buttons, Buttons::YesNo);
  EXPECT_EQ(p.boxes[0].icon, Icon::Critical);
  EXPECT_EQ(p.boxes[0].title, "Tarnell-Printer Problems");
  ASSERT_EQ(printer.pages.size(), 1u);
  // One write for each of the 5 x 3 = 15 pixels, none twice and none left out.
  EXPECT_EQ(printer.pages[0].pixelsset, 5 * 3);
  std::vector<uint32_t> expected;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) expected.push_back(v.picture1.pixel(x, y));
  // The colours are compared in the order they were written, which the finished page alone would
  // not show.
  EXPECT_EQ(printer.pages[0].setcolors, expected) << "row after row, from the top-left corner";
  EXPECT_EQ(printer.documents, 1);
  EXPECT_TRUE(restored());
  EXPECT_FALSE(p.busy);
}

TEST_F(PrintFixture, DecliningTheForcedPrintSendsNothingMoreAndClosesTheEmptyDocument) {
  printer.faildraw = printer.failbitblt = printer.failstretch = true;
  p.answers = {Answer::No};
  fileprint(v);
  EXPECT_EQ(p.boxes.size(), 1u);
  // Starting a document does not make a page; only drawing does, and all drawing failed.
  EXPECT_TRUE(printer.pages.empty()) << "nothing drawn, so no page";
  EXPECT_FALSE(printer.docopen) << "the document opened for the print is not left open";
  EXPECT_FALSE(p.busy);
}

TEST_F(PrintFixture, InABatchAPrintedPageEndsWithAPageBreakAndTheDocumentStaysOpen) {
  // The flag alone makes fileprint act as part of a batch; no form or data file is needed.
  v.batch.batchflag = true;
  fileprint(v);
  // A smaller picture for the second page lets the two pages be told apart by their width.
  paint(2, 2);
  fileprint(v);
  EXPECT_EQ(count("newPage"), 2);
  EXPECT_EQ(count("endDocument"), 0);
  EXPECT_TRUE(printer.docopen);
  EXPECT_FALSE(restored()) << "the settings wait for the end of the batch";
  // The batch ends the document: two pages, no empty one after the last break.
  printer.endDocument();
  ASSERT_EQ(printer.pages.size(), 2u);
  // Only the width of the first page can be checked, because its picture has been painted over
  // since; the second still matches the picture in full.
  EXPECT_EQ(printer.pages[0].width, 5);
  expectPagePrinted(printer.pages[1]);
  EXPECT_FALSE(p.busy);
}

TEST_F(PrintFixture, InABatchTheForcedPrintEndsTheDocumentAndADeclinedOneSkipsOnlyThatPage) {
  v.batch.batchflag = true;
  fileprint(v);  // page 1 printed normally
  // The failures begin only after page 1, so the document is already open when the forced print is
  // offered.
  printer.faildraw = printer.failbitblt = printer.failstretch = true;
  p.answers = {Answer::No};
  fileprint(v);  // page 2 declined: skipped, the document goes on
  EXPECT_TRUE(printer.docopen);
  p.answers = {Answer::Yes};
  fileprint(v);  // page 3 forced: the document ends
  // Unlike a normal batch page, which ends with a page break, a forced one closes the document.
  EXPECT_FALSE(printer.docopen);
  // Still one document: the declined page neither closed it nor led to a new one.
  EXPECT_EQ(printer.documents, 1);
  // The normal page and the forced one; the declined page left no empty page between them.
  ASSERT_EQ(printer.pages.size(), 2u);
  EXPECT_EQ(printer.pages[1].pixelsset, 15);
  EXPECT_TRUE(restored());
  EXPECT_TRUE(v.batch.batchflag) << "the batch itself goes on";
}

TEST_F(PrintFixture, WithoutADocumentNothingIsPrintedAndARunningBatchEnds) {
  printer.failstart = true;  // e.g. the PDF file name was cancelled
  v.batch.batchflag = true;
  v.batch.batchhistory = 1;
  fileprint(v);
  EXPECT_TRUE(p.boxes.empty());
  EXPECT_EQ(count("drawPicture"), 0);
  // Clearing the flag is what stops the batch: otherwise each further gather would try to open a
  // document again.
  EXPECT_FALSE(v.batch.batchflag);
  // The history request goes with it, so no history pages are tried after the failure.
  EXPECT_EQ(v.batch.batchhistory, 0);
  EXPECT_FALSE(p.busy);
  // The early way out must leave the picture persistent too, as a finished print does.
  EXPECT_TRUE(v.picture1.persistent());
}

TEST_F(PrintFixture, TheForcedPrintOfOnePixelMakesOneWriteAndYieldsOncePerRow) {
  // fileprint normally opens the document; forcedprint is called directly here, so the test has to
  // do it.
  ASSERT_TRUE(printer.startDocument());
  paint(1, 1);
  forcedprint(v, v.picture1);
  ASSERT_EQ(printer.pages.size(), 1u);
  EXPECT_EQ(printer.pages[0].pixelsset, 1);
  EXPECT_EQ(printer.pages[0].setcolors, std::vector<uint32_t>{v.picture1.pixel(0, 0)});
  EXPECT_EQ(p.yields, 1);

  paint(4, 3);
  // Set back to zero, so that the next count belongs to the second picture alone.
  p.yields = 0;
  forcedprint(v, v.picture1);
  // No page break came between the two prints, so the 4 x 3 = 12 new writes are added to the first
  // one on the same page.
  EXPECT_EQ(printer.pages[0].pixelsset, 1 + 12);
  // Three rows, three yields: the program can respond between rows, but not after every pixel.
  EXPECT_EQ(p.yields, 3);
}

TEST_F(PrintFixture, AFailingPixelWriteEndsTheForcedPrint) {
  // No document open: the first write fails, nothing further is tried.
  paint(4, 3);
  forcedprint(v, v.picture1);
  EXPECT_TRUE(printer.pages.empty());
  // The print stops at the first pixel of the first row, before that row's yield.
  EXPECT_EQ(p.yields, 0);
}
