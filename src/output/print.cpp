// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print: the image of Picture1 to the current printer, one image pixel
// to one printer pixel at the top-left corner of the printer's drawing surface.
//
// Three transfer methods are tried in turn (drawing the picture, then two
// raster copies); when all three fail the user may start the forced
// pixel-by-pixel print. During a batch a printed page ends with a page break
// and the document stays open; the batch ends the document.
#include "output/print.h"

#include "output/printdialog.h"
#include "viewer.h"

namespace tarnell {

namespace {

// Asks an OK/Cancel question; true when the user chose OK.
bool proceed(Viewer& v, std::string text, Icon icon, const char* title) {
  v.msgtext = std::move(text);
  return v.show(Buttons::OKCancel, icon, title) != Answer::Cancel;
}

std::string printerproblems() {
  static const char* const lines[] = {
      "Normal Windows Printing Services not responding at this time.",
      "A 'brute-force' method can be tried if you wish. ",
      "Be aware however this can require 10's of minutes",
      "depending on the size of the image. Choosing YES will  ",
      "begin the 'forced' print.  Choosing NO will allow",
      "you to select another printer from PRINT-SETUP. ",
      "Proceed with Print? ",
  };
  std::string t;
  for (const char* line : lines) t += line + crlf;
  return t + crlf;
}

// Ends the open print document and puts the saved page settings back.
void enddocument(Viewer& v) {
  v.platform.printer().endDocument();
  restoreprinter(v, v.printerstate);
}

}  // namespace

void fileprint(Viewer& v) {
  const DisplaySettings& s = v.settings;
  Picture& picture = v.picture1;

  if (s.graphicssave == 0) {
    v.msgtext = "You must have GRAPHICS SAVE option selected" + crlf + "in order to print. Choose  GRAPHICS  under" +
                crlf + "the Edit pulldown menu.";
    v.show(Buttons::OK, Icon::Exclamation, "Tarnell CAN NOT PRINT");
    return;
  }
  if (s.outdevice == 0 && !proceed(v,
                                   "Image currently scaled to Screen dimensions." + crlf +
                                       "Printed copy will not be scaled properly." + crlf + "Proceed with print?",
                                   Icon::Information, "Tarnell Scale Mismatch"))
    return;
  if (picture.width() > s.devwidth && !proceed(v,
                                               "Picture width Larger than available print area." + crlf +
                                                   "Some of the image will be lost." + crlf + "Print anyway?",
                                               Icon::Exclamation, "Tarnell-Image Too Wide"))
    return;
  if (picture.height() > s.devheight && !proceed(v,
                                                 "Picture height Larger than available print area." + crlf +
                                                     "Some of the image will be lost." + crlf + "Print anyway?",
                                                 Icon::Exclamation, "Tarnell-Image Too Tall"))
    return;

  v.setbusy(true);
  v.platform.yield();

  // Open the document (the printer begins its page with the first drawing).
  // No document (a cancelled PDF file name, a printer that cannot start one):
  // nothing is printed, and a running batch ends here, since none of its
  // further pages could be printed either.
  if (!v.platform.printer().startDocument()) {
    if (v.batch.batchflag) {
      v.batch.batchflag = false;
      v.batch.batchhistory = 0;
    }
    v.setbusy(false);
    return;
  }

  int success = 0;
  picture.setPersistent(false);
  if (v.platform.printer().drawPicture(picture, picture.width(), picture.height())) success = 1;
  picture.setPersistent(true);
  if (success == 0) success = v.platform.printer().bitBlt(picture, picture.width(), picture.height()) ? 1 : 0;
  if (success == 0) success = v.platform.printer().stretchBlt(picture, picture.width(), picture.height()) ? 1 : 0;
  v.platform.yield();

  if (success != 0) {
    if (v.batch.batchflag) v.platform.printer().newPage();
    else enddocument(v);
    v.platform.yield();
    v.setbusy(false);
    return;
  }

  v.msgtext = printerproblems();
  if (v.show(Buttons::YesNo, Icon::Critical, "Tarnell-Printer Problems") != Answer::Yes) {
    // Outside a batch the document opened above would otherwise stay open for
    // ever; nothing was drawn on it, so ending it prints nothing. In a batch
    // the page is skipped and the batch goes on in the same document.
    if (!v.batch.batchflag) enddocument(v);
    v.setbusy(false);
    return;
  }
  v.setbusy(true);
  v.platform.yield();
  forcedprint(v, picture);
  enddocument(v);
  v.setbusy(false);
}

void forcedprint(Viewer& v, Picture& picture) {
  // The height is taken once, the width once per row; a picture that changes
  // size during a yield reads as its background outside its raster.
  const int height = picture.height();
  for (int y = 0; y < height; ++y) {
    const int width = picture.width();
    for (int x = 0; x < width; ++x)
      if (!v.platform.printer().setPixel(x, y, picture.pixel(x, y))) return;
    v.platform.yield();
  }
}

}  // namespace tarnell
