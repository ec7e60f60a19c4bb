// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/imageinfo.h"

#include "library/numtext.h"
#include "viewer.h"

namespace tarnell {

// Builds the texts of the information and help boxes and shows them through v.msgtext and v.show;
// the manual itself is left to the platform. Screen and printer figures are fetched at each call,
// so the text follows the printer that is current at that moment. The last line of the image text
// depends on outdevice: 0 reads as screen, any other value as printer.
std::string imageinfotext(Viewer& v) {
  DeviceMetrics screen = v.platform.screenMetrics();
  DeviceMetrics printer = v.platform.printer().metrics();
  std::string t = "TARNELL - Image Information" + crlf;
  t += "Image Dimensions=" + inttext(v.picture1.width()) + " x" + inttext(v.picture1.height()) + " (W x H)" + crlf;
  t += "Screen Dimensions = " + inttext(screen.horzres) + " x" + inttext(screen.vertres) + crlf;
  t += "Printer Dimensions = " + inttext(printer.horzres) + " x" + inttext(printer.vertres) + crlf;
  t += std::string("Current image reference is to ") + (v.settings.outdevice == 0 ? "screen" : "printer") + crlf;
  return t;
}

void fileimage(Viewer& v) {
  v.msgtext = imageinfotext(v);
  v.show(Buttons::OK, Icon::None, kAppTitle);
}

std::string quickhelptext() {
  return "Use File-Open menu to select a file to view" + crlf + "First gather will be automatically plotted." + crlf +
         "Press NEXT to see next gather." + crlf + "Use File-Search to hunt for a specific gather." + crlf;
}

void helpcontents(Viewer& v) {
  v.msgtext = quickhelptext();
  v.show(Buttons::OK, Icon::Information, "Tarnell Help");
}

void helpcon(Viewer& v) { v.platform.showHelp(v.helpfile); }

}  // namespace tarnell
