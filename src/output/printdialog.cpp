// Placeholder until printer setup lands.
#include "output/printdialog.h"
#include "viewer.h"
namespace tarnell {
void saveprinter(Viewer&, PrinterStateRecord&) {}
void restoreprinter(Viewer&, const PrinterStateRecord&) {}
void showprinter(Viewer&) {}
void fileprintsetup(Viewer&) {}
}  // namespace tarnell
