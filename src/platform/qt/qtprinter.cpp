// Placeholder until printing lands: a PDF printer with honest metrics that prints nothing.
#include "platform/qt/qtprinter.h"

namespace tarnell::qt {
namespace {
class NullPrinter : public Printer {
 public:
  std::string deviceName() override { return "Print to PDF"; }
  std::string driverName() override { return "pdf"; }
  std::string port() override { return "FILE:"; }
  bool getProperty(PrinterProperty, int16_t&) override { return false; }
  bool setProperty(PrinterProperty, int16_t) override { return false; }
  DeviceMetrics metrics() override { return {600, 600, 4800, 6300}; }
  bool startDocument() override { return false; }
  bool drawPicture(const Picture&, int, int) override { return false; }
  bool bitBlt(const Picture&, int, int) override { return false; }
  bool stretchBlt(const Picture&, int, int) override { return false; }
  bool setPixel(int, int, uint32_t) override { return false; }
  bool newPage() override { return false; }
  bool endDocument() override { return false; }
};
class NullSystem : public PrinterSystem {
 public:
  Printer& printer() override { return p_; }
  std::vector<std::string> installedPrinters() override { return {"Print to PDF"}; }
  bool selectPrinter(const std::string& name) override { return name == "Print to PDF"; }
  PrintSetupResult printSetupDialog(const std::string&, const int16_t*) override { return {}; }
  void setPdfPath(const std::string&) override {}
 private:
  NullPrinter p_;
};
}  // namespace
std::unique_ptr<PrinterSystem> makePrinterSystem(QWidget*) { return std::make_unique<NullSystem>(); }
}  // namespace tarnell::qt
