// SPDX-License-Identifier: GPL-3.0-or-later
// Printing through a real printer queue: a private CUPS scheduler with one
// PDF queue (the cups-pdf backend), chosen with Print Setup as a user chooses a
// printer, then a gather printed and a batch of three gathers printed through
// it. The PDFs the queue writes are checked with the poppler tools.
//
// The scheduler runs from a folder of its own on its own socket, and the
// process talks to it through CUPS_SERVER, set before Qt looks for printers.
// cups-pdf runs only as root and reads its configuration only from /etc/cups:
// the test writes the configuration of its own queue there and removes it at
// the end. Without root, or without the scheduler, the backend or the poppler
// tools, every test is skipped with the reason.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/opencmd.h"
#include "output/batch.h"
#include "output/print.h"
#include "output/printdialog.h"
#include "platform/qt/headless.h"
#include "platform/qt/qtprinter.h"
#include "plot/layout.h"
#include "settings/settings.h"
#include "viewer.h"

// Qt keeps font and platform caches for the life of the process.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace fs = std::filesystem;
using namespace tarnell;

namespace {

// The private scheduler and its queue, for the whole test program.
struct Scheduler {
  std::string skipreason;    // why this machine cannot run the tests; empty when it can
  std::string failure;       // why the scheduler or its queue could not be set up
  fs::path dir;              // its folder: configuration, spool, logs, the queue's output
  std::string queue;         // the queue's name
  std::string instanceconf;  // the queue's cups-pdf configuration in /etc/cups
  pid_t pid = -1;

  fs::path out() const { return dir / "out"; }
  std::string socket() const { return (dir / "cups.sock").string(); }
};
Scheduler g;

bool have(const char* command) {
  std::string line = std::string("command -v ") + command + " >/dev/null 2>&1";
  return std::system(line.c_str()) == 0;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A command's standard output (with CUPS_SERVER as this process has it).
std::string capture(const std::string& line) {
  std::string out;
  if (FILE* p = popen(("{ " + line + "; } 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

// Starts the scheduler and makes the queue; on failure says why in skipreason
// (no root, a missing program) or leaves a message for the tests to fail on.
void startscheduler() {
  const char* cupsd = "/usr/sbin/cupsd";
  const char* backend = "/usr/lib/cups/backend/cups-pdf";
  const char* ppd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
  if (geteuid() != 0) {
    g.skipreason = "needs root: the cups-pdf backend runs only as root and reads its configuration only from /etc/cups";
    return;
  }
  for (const char* path : {cupsd, backend, ppd})
    if (access(path, F_OK) != 0) {
      g.skipreason = std::string("needs the packages cups and printer-driver-cups-pdf (") + path + " is missing)";
      return;
    }
  // The set-up goes on without the printing packages where their scripts
  // cannot configure them (no services to reload): unpacked is not set up.
  if (have("dpkg-query"))
    for (const char* package : {"cups", "printer-driver-cups-pdf"})
      if (capture(std::string("dpkg-query -W -f='${Status}' ") + package) != "install ok installed") {
        g.skipreason = std::string("needs the package ") + package +
                       " configured (the set-up could not configure it on this machine)";
        return;
      }
  for (const char* command : {"lpadmin", "lpstat", "pdfinfo", "pdfimages"})
    if (!have(command)) {
      g.skipreason = std::string("needs ") + command + " (cups-client, poppler-utils)";
      return;
    }

  // A run that was killed leaves its queue's configuration behind.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/etc/cups", ec)) {
    std::string name = e.path().filename().string();
    const std::string prefix = "cups-pdf-tarnelltest";
    if (name.rfind(prefix, 0) != 0) continue;
    pid_t owner = std::atoi(name.c_str() + prefix.size());
    if (owner > 0 && kill(owner, 0) != 0 && errno == ESRCH) fs::remove(e.path(), ec);
  }

  char templ[] = "/tmp/tarnell-cups-XXXXXX";
  if (!mkdtemp(templ)) {
    g.skipreason = "cannot make a temporary folder";
    return;
  }
  g.dir = templ;
  g.queue = "TarnellTest" + std::to_string(getpid());
  std::string instance = "tarnelltest" + std::to_string(getpid());
  for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log", "out"}) fs::create_directory(g.dir / sub);
  // The filters run as the scheduler's user lp: they pass through the folder
  // and keep their temporary files in tmp.
  chmod(g.dir.c_str(), 0755);
  chmod((g.dir / "out").c_str(), 0777);
  chmod((g.dir / "tmp").c_str(), 01777);

  const std::string d = g.dir.string();
  write(g.dir / "cupsd.conf", "Listen " + g.socket() +
                                  "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  write(g.dir / "cups-files.conf", "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d +
                                       "/cache\nStateDir " + d + "/state\nTempDir " + d +
                                       "/tmp\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                       "AccessLog " +
                                       d + "/log/access_log\nErrorLog " + d + "/log/error_log\nPageLog " + d +
                                       "/log/page_log\n"
                                       "User lp\nGroup lp\nSystemGroup root\n");
  // The queue's own cups-pdf configuration: its output folder, the job's
  // title in the file name, and pictures kept at the resolution printed.
  g.instanceconf = "/etc/cups/cups-pdf-" + instance + ".conf";
  write(g.instanceconf,
        "Out " + (g.out()).string() + "\nAnonDirName " + g.out().string() + "\nLabel 1\nUserUMask 0022\nGrp root\n");

  g.pid = fork();
  if (g.pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execl(cupsd, cupsd, "-f", "-c", (d + "/cupsd.conf").c_str(), "-s", (d + "/cups-files.conf").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  setenv("CUPS_SERVER", g.socket().c_str(), 1);
  // The socket answers once the scheduler has read its configuration.
  for (int i = 0; i < 200 && capture("lpstat -r").find("is running") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string made = capture("lpadmin -p " + g.queue + " -E -v cups-pdf:/" + instance + " -P " + ppd +
                             " -o printer-is-shared=false && echo made");
  if (made.find("made") == std::string::npos)
    g.failure = "the scheduler did not take the queue:\n" + slurp(g.dir / "log" / "error_log");
}

void stopscheduler() {
  if (g.pid > 0) {
    kill(g.pid, SIGTERM);
    int status;
    waitpid(g.pid, &status, 0);
  }
  if (!g.instanceconf.empty()) fs::remove(g.instanceconf);
  std::error_code ec;
  if (!g.dir.empty()) fs::remove_all(g.dir, ec);
}

// The PDF files the queue has written.
std::set<fs::path> outputs() {
  std::set<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(g.out(), ec))
    if (e.path().extension() == ".pdf") files.insert(e.path());
  return files;
}

// Waits until the queue has no job left and a new PDF has appeared; the new one.
fs::path waitfornewpdf(const std::set<fs::path>& before) {
  for (int i = 0; i < 600; ++i) {
    std::set<fs::path> now = outputs();
    bool idle = capture("lpstat -o " + g.queue).empty();
    for (const fs::path& p : now)
      if (!before.count(p) && idle) return p;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

int pages(const fs::path& pdf) {
  std::string info = capture("pdfinfo '" + pdf.string() + "'");
  size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The page number of every image in the PDF, in order, and the resolutions
// they are kept at.
struct Images {
  std::vector<int> pages;
  std::set<int> ppi;
};
Images images(const fs::path& pdf) {
  std::istringstream list(capture("pdfimages -list '" + pdf.string() + "'"));
  std::string line;
  Images result;
  for (int n = 0; std::getline(list, line); ++n) {
    if (n < 2) continue;  // the heading
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 14) continue;
    result.pages.push_back(std::atoi(f[0].c_str()));
    result.ppi.insert(std::atoi(f[12].c_str()));
    result.ppi.insert(std::atoi(f[13].c_str()));
  }
  return result;
}

// The renderer's platform with the desktop's own printers and its own Print
// Setup dialog, answered as a user would: the queue, at 300 dots per inch
// (cups-pdf keeps pictures at its own resolution, 300).
class QueuePlatform : public qt::HeadlessPlatform {
 public:
  QueuePlatform(std::FILE* out, std::string datafile)
      : HeadlessPlatform(out, 96, std::move(datafile)), system_(qt::makePrinterSystem(nullptr)) {}
  Printer& printer() override { return system_->printer(); }
  std::vector<std::string> installedPrinters() override { return system_->installedPrinters(); }
  bool selectPrinter(const std::string& name) override { return system_->selectPrinter(name); }
  PrintSetupResult printSetupDialog(const std::string& devicename, const int16_t settings[7]) override {
    QTimer::singleShot(0, [] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->objectName() != "printsetup") return;
      auto* printer = dialog->findChild<QComboBox*>("printer");
      printer->setCurrentIndex(printer->findText(QString::fromStdString(g.queue)));
      auto* quality = dialog->findChild<QComboBox*>("printquality");
      quality->setCurrentIndex(quality->findData(300));
      dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok)->click();
    });
    return system_->printSetupDialog(devicename, settings);
  }

 private:
  std::unique_ptr<qt::PrinterSystem> system_;
};

// The main window's side of the layout: a window of 16500 x 12600 twips whose
// "Auto Size Window" box is checked, so the picture is as wide as the
// printer's page less a quarter inch.
class WindowLayout : public WindowHooks {
 public:
  explicit WindowLayout(Viewer& v) : v_(v) {}
  void resizeLayout() override {
    LayoutInput in;
    in.width = 16500;
    in.height = 12600;
    applylayout(v_, in);
  }

 private:
  Viewer& v_;
};

struct QueuePrint : ::testing::Test {
  fs::path work;
  std::string data;
  std::FILE* log = nullptr;
  size_t startmessages = 0;
  std::unique_ptr<QueuePlatform> platform;
  std::unique_ptr<Viewer> v;
  std::unique_ptr<WindowLayout> window;

  void SetUp() override {
    if (!g.skipreason.empty()) GTEST_SKIP() << g.skipreason;
    ASSERT_TRUE(g.failure.empty()) << g.failure;
    work = g.dir / ("work-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(work);
    data = (work / "cdp.dat").string();
    const char* bin = std::getenv("TARNELL_BIN");
    std::string synth = std::string(bin ? bin : ".") + "/tarnell-synth";
    ASSERT_EQ(
        std::system((synth + " --type cdp --gathers 3 --traces 24 --samples 500 -o '" + data + "' >/dev/null").c_str()),
        0);
    log = std::fopen((work / "messages.txt").c_str(), "w");
    platform = std::make_unique<QueuePlatform>(log, data);
    v = std::make_unique<Viewer>(*platform);
    window = std::make_unique<WindowLayout>(*v);
    v->hooks = window.get();
    fs::current_path(work);
    readsettings(*v);
    // The picture is built for the printer, as a user who prints at true scale sets it.
    v->settings.outdevice = 1;
    v->ui.autosize = 1;
    saveprinter(*v, v->printerstate);  // as the main window's load does
    std::fflush(log);
    startmessages = slurp(work / "messages.txt").size();  // the missing settings file's box
  }
  void TearDown() override {
    v.reset();
    window.reset();
    platform.reset();
    if (log) std::fclose(log);
  }
  // The message lines since the set-up.
  std::string messages() {
    std::fflush(log);
    return slurp(work / "messages.txt").substr(startmessages);
  }
  std::string schedulerlog() { return slurp(g.dir / "log" / "error_log"); }

  // Print Setup chooses the queue; the metrics are then the queue's.
  void choosequeue() {
    fileprintsetup(*v);
    ASSERT_EQ(platform->printer().deviceName(), g.queue) << messages();
    EXPECT_EQ(v->settings.dpi, 300.0f);
    EXPECT_EQ(v->picture1.width(), static_cast<int>(v->settings.devwidth) - 75);
  }
};

TEST_F(QueuePrint, PrintSetupListsTheSystemsQueuesAndThenThePdfPrinter) {
  std::vector<std::string> printers = platform->installedPrinters();
  ASSERT_FALSE(printers.empty());
  EXPECT_NE(std::find(printers.begin(), printers.end(), g.queue), printers.end());
  EXPECT_EQ(printers.back(), "Print to PDF");
}

TEST_F(QueuePrint, AGatherPrintedThroughTheQueueIsOnePageWithOneImage) {
  choosequeue();
  fileopen(*v);
  ASSERT_GT(v->file.datafile, 0) << messages();
  std::set<fs::path> before = outputs();
  fileprint(*v);
  fs::path pdf = waitfornewpdf(before);
  ASSERT_FALSE(pdf.empty()) << "the queue wrote no PDF\n" << messages() << schedulerlog();
  EXPECT_EQ(pages(pdf), 1);
  Images found = images(pdf);
  EXPECT_EQ(found.pages, std::vector<int>{1});
  EXPECT_EQ(found.ppi, std::set<int>{300}) << "one picture pixel on one printer pixel";
  EXPECT_EQ(messages().find("[message]"), std::string::npos) << messages();
}

TEST_F(QueuePrint, ABatchOfThreeGathersIsOneJobOfThreePagesWithAnImageEach) {
  choosequeue();
  fileopen(*v);
  ASSERT_GT(v->file.datafile, 0) << messages();
  std::set<fs::path> before = outputs();
  BatchForm form = viewbatchload(*v);
  viewbatchcommand(*v, form, 1);
  runbatch(*v);
  fs::path pdf = waitfornewpdf(before);
  ASSERT_FALSE(pdf.empty()) << "the queue wrote no PDF\n" << messages() << schedulerlog();
  EXPECT_EQ(outputs().size(), before.size() + 1) << "one print document for the whole batch";
  EXPECT_EQ(pages(pdf), 3);
  Images found = images(pdf);
  EXPECT_EQ(found.pages, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(found.ppi, std::set<int>{300});
  EXPECT_EQ(messages().find("[message]"), std::string::npos) << messages();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("TARNELL_NO_SINGLE_INSTANCE", "1", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests starts nothing; a run starts the scheduler before Qt
  // asks for the printers.
  if (!::testing::GTEST_FLAG(list_tests)) startscheduler();
  int status;
  {
    QApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  }
  stopscheduler();
  return status;
}
