// SPDX-License-Identifier: GPL-3.0-or-later
// tarnell-render: the viewer's engine without a window.
//
// Reads the settings, opens DATAFILE as File > Open does, optionally searches,
// runs Next as often as asked and writes the picture after every plot. Every
// message box becomes a "[message] TITLE: TEXT" line on standard output, the
// File Information texts "[info] " lines and the picture's size a
// "[picture] WxH" line. --print and --batch-print print to the built-in PDF
// printer.
#include <QApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "data/fileapi.h"
#include "data/opencmd.h"
#include "data/search.h"
#include "library/lowfile.h"
#include "library/replacefile.h"
#include "output/batch.h"
#include "output/bmp.h"
#include "output/print.h"
#include "output/printdialog.h"
#include "platform/qt/encode.h"
#include "platform/qt/headless.h"
#include "plot/display.h"
#include "plot/displaypass.h"
#include "plot/fitgather.h"
#include "plot/gathernav.h"
#include "plot/next.h"
#include "plot/traceheaders.h"
#include "settings/settings.h"
#include "viewer.h"

namespace {

using namespace tarnell;

constexpr const char* kUsage =
    "Usage: tarnell-render [OPTION]... DATAFILE\n"
    "\n"
    "Opens DATAFILE as the viewer's File > Open does, plots its first gather, then\n"
    "runs Next N more times, without a window.\n"
    "\n"
    "  --ini FILE          settings file to read (default: Tarnell.ini in the current folder)\n"
    "  --dpi N             pixels per inch of the screen (default 96)\n"
    "  --width PX          width of the picture in pixels (default 1024)\n"
    "  --fit               after the first plot, View > Fit Gather to Window (the width\n"
    "                      is the window's)\n"
    "  --next N            run Next N times after the first plot (default 0)\n"
    "  --previous N        then View > Previous Gather N times (default 0)\n"
    "  --search WORD=VALUE\n"
    "                      after the first plot, search for the trace whose header word\n"
    "                      WORD holds VALUE, then run Next from there (WORD: a word\n"
    "                      number 1..120, or in a SEG-Y or SU file a field name such as\n"
    "                      cdp, offset or inline)\n"
    "  --out IMAGE         write the picture after every plot: the first to IMAGE, the\n"
    "                      k-th with -k before the extension (.png or .bmp)\n"
    "  --save-ini FILE     at the end, write the settings file as Exit does\n"
    "  --display KIND      plot as wiggles, variable area, variable density or\n"
    "                      overlay (wiggles over density) (default: as the settings say)\n"
    "  --colormap MAP      the variable-density colours: grey (white negative, black\n"
    "                      positive; the default), bwr (blue, white, red), viridis\n"
    "                      (dark purple to yellow) or seismic (dark blue, white,\n"
    "                      dark red)\n"
    "  --headers CSV       write the Trace Headers table after every plot, named as\n"
    "                      --out names its pictures\n"
    "  --agc MS            AGC with a window of MS milliseconds\n"
    "  --tpow N            t-power gain: samples times t^N (N from 0 to 4)\n"
    "  --balance           each trace scaled to the same RMS over the plotted window\n"
    "  --reverse           polarity reversed\n"
    "  --pclip P           clip at the P-th percentile of the page's absolute amplitudes\n"
    "  --colorbar          a colour bar beside variable density\n"
    "  --spectrum CSV      write the average amplitude spectrum of the traces on display\n"
    "                      after every plot, named as --out names its pictures\n"
    "  --print PDF         after the last plot, File > Print once, to the built-in\n"
    "                      printer \"Print to PDF\" writing the file PDF\n"
    "  --batch-print PDF   after the first plot (not printed), File > Batch Print of the\n"
    "                      whole file as one PDF, one page per gather; takes no --next\n"
    "                      or --search\n"
    "  --from A, --to B    the batch's record range as typed into its form (default 0\n"
    "                      and 32767)\n"
    "  --history           the batch also prints the processing history (\"Print History.\")\n"
    "  --help              show this text\n"
    "  --version           show the program's version\n"
    "\n"
    "Message boxes are printed as \"[message] TITLE: TEXT\" and answered with their first\n"
    "button (file errors with the button that gives up). After every plot the File\n"
    "Information texts follow as \"[info] \" lines and the picture's size as\n"
    "\"[picture] WIDTHxHEIGHT\". A command that would change nothing (--fit where Fit is\n"
    "off, --previous at the first gather) prints a \"[nothing] \" line instead and\n"
    "writes no picture.\n"
    "\n"
    "Exit status: 0 opened and plotted, 1 refused or not opened (or --save-ini failed,\n"
    "or no PDF was written), 2 usage error.\n";

struct Options {
  std::string ini;
  int dpi = 96;
  int width = 1024;
  int next = 0;
  int previous = 0;
  bool fit = false;
  std::optional<std::pair<std::string, std::string>> search;
  std::string out;
  std::string saveini;
  std::string datafile;
  std::optional<tarnell::DisplayKind> display;
  tarnell::ColorMap colormap = tarnell::ColorMap::Grey;
  std::string headers;
  std::string spectrum;
  tarnell::DisplayProcessing proc;
  bool colorbar = false;
  // Printing.
  std::string printpdf;  // --print
  std::string batchpdf;  // --batch-print
  std::optional<std::string> from, to;
  bool history = false;
  bool version = false;  // --version: say it and do nothing else
};

// A number in (lo, hi].
bool parsereal(const std::string& text, double lo, double hi, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !(x > lo) || !(x <= hi)) return false;
  out = x;
  return true;
}

bool parseint(const std::string& text, int lo, int hi, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || n < lo || n > hi) return false;
  out = static_cast<int>(n);
  return true;
}

std::string lowerext(const std::string& path) {
  std::string e = std::filesystem::path(path).extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

// Parses the command line; an error text, or empty when it is good.
std::string parse(int argc, char** argv, Options& o, bool& help) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) -> bool {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string val;
    if (a == "--help" || a == "-h") {
      help = true;
      return {};
    } else if (a == "--version") {
      o.version = true;
      return {};
    } else if (a == "--ini") {
      if (!value(o.ini) || o.ini.empty()) return "--ini needs a file";
    } else if (a == "--dpi") {
      if (!value(val) || !parseint(val, 1, 10000, o.dpi)) return "--dpi needs a whole number from 1 to 10000";
    } else if (a == "--width") {
      if (!value(val) || !parseint(val, 1, 100000, o.width)) return "--width needs a whole number from 1 to 100000";
    } else if (a == "--next") {
      if (!value(val) || !parseint(val, 0, 1000000, o.next)) return "--next needs a whole number of 0 or more";
    } else if (a == "--previous") {
      if (!value(val) || !parseint(val, 0, 1000000, o.previous)) return "--previous needs a whole number of 0 or more";
    } else if (a == "--fit") {
      o.fit = true;
    } else if (a == "--search") {
      if (!value(val)) return "--search needs WORD=VALUE";
      size_t eq = val.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == val.size()) return "--search needs WORD=VALUE";
      o.search = std::make_pair(val.substr(0, eq), val.substr(eq + 1));
    } else if (a == "--out") {
      if (!value(o.out) || o.out.empty()) return "--out needs an image file";
      std::string e = lowerext(o.out);
      if (e != ".png" && e != ".bmp") return "--out needs a .png or .bmp file name";
    } else if (a == "--save-ini") {
      if (!value(o.saveini) || o.saveini.empty()) return "--save-ini needs a file";
    } else if (a == "--display") {
      if (!value(val)) return "--display needs wiggle, area, density or overlay";
      if (val == "wiggle") o.display = DisplayKind::Wiggle;
      else if (val == "area") o.display = DisplayKind::VariableArea;
      else if (val == "density") o.display = DisplayKind::Density;
      else if (val == "overlay") o.display = DisplayKind::Overlay;
      else return "--display needs wiggle, area, density or overlay";
    } else if (a == "--colormap") {
      if (!value(val)) return "--colormap needs grey, bwr, viridis or seismic";
      if (val == "grey") o.colormap = ColorMap::Grey;
      else if (val == "bwr") o.colormap = ColorMap::BlueWhiteRed;
      else if (val == "viridis") o.colormap = ColorMap::Viridis;
      else if (val == "seismic") o.colormap = ColorMap::Seismic;
      else return "--colormap needs grey, bwr, viridis or seismic";
    } else if (a == "--headers") {
      if (!value(o.headers) || o.headers.empty()) return "--headers needs a CSV file";
    } else if (a == "--spectrum") {
      if (!value(o.spectrum) || o.spectrum.empty()) return "--spectrum needs a CSV file";
    } else if (a == "--agc") {
      if (!value(val) || !parsereal(val, 0, 100000, o.proc.agcms)) return "--agc needs a window in ms, more than 0";
    } else if (a == "--tpow") {
      if (!value(val) || !parsereal(val, 0, 4, o.proc.tpower)) return "--tpow needs a power more than 0, at most 4";
    } else if (a == "--pclip") {
      if (!value(val) || !parsereal(val, 0, 100, o.proc.pclip))
        return "--pclip needs a percentile more than 0, at most 100";
    } else if (a == "--balance") {
      o.proc.balance = true;
    } else if (a == "--reverse") {
      o.proc.reverse = true;
    } else if (a == "--colorbar") {
      o.colorbar = true;
    } else if (a == "--print") {
      if (!value(o.printpdf) || o.printpdf.empty()) return "--print needs a PDF file";
    } else if (a == "--batch-print") {
      if (!value(o.batchpdf) || o.batchpdf.empty()) return "--batch-print needs a PDF file";
    } else if (a == "--from" || a == "--to") {
      if (!value(val)) return a + " needs a record number";
      (a == "--from" ? o.from : o.to) = val;
    } else if (a == "--history") {
      o.history = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else {
      if (!o.datafile.empty()) return "only one DATAFILE";
      o.datafile = a;
    }
  }
  if (o.datafile.empty()) return "DATAFILE is missing";
  if (!o.printpdf.empty() && !o.batchpdf.empty()) return "--print and --batch-print cannot be combined";
  if (!o.batchpdf.empty() && (o.next > 0 || o.previous > 0 || o.search))
    return "--batch-print takes no --next, --previous or --search";
  if (o.batchpdf.empty() && (o.from || o.to || o.history)) return "--from, --to and --history go with --batch-print";
  return {};
}

// The k-th picture's file: IMAGE for the first, "-k" before the extension after.
std::string outname(const std::string& out, int k) {
  if (k <= 1) return out;
  std::filesystem::path p(out);
  std::string ext = p.extension().string();
  std::string stem = out.substr(0, out.size() - ext.size());
  return stem + "-" + std::to_string(k) + ext;
}

// The window side without windows: the picture keeps the width asked for.
class RenderHooks : public WindowHooks {
 public:
  RenderHooks(Viewer& v, int width) : v_(v), width_(width) {}
  void resizeLayout() override { v_.picture1.setWidth(width_); }

 private:
  Viewer& v_;
  int width_;
};

class Renderer {
 public:
  Renderer(Viewer& v, const Options& o) : v_(v), o_(o) {}

  // Reads the settings as the main window's load does. A settings file named
  // on the command line is read through a folder of its own, where it goes by
  // the name the program looks for.
  void readsettings() {
    if (o_.ini.empty()) {
      tarnell::readsettings(v_);
      return;
    }
    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    std::filesystem::path ini = std::filesystem::absolute(o_.ini, ec);
    std::string templ = (std::filesystem::temp_directory_path(ec) / "tarnell-render-XXXXXX").string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
      std::fprintf(stderr, "tarnell-render: cannot make a temporary folder\n");
      tarnell::readsettings(v_);
      return;
    }
    std::filesystem::path folder(buf.data());
    if (std::filesystem::exists(ini, ec)) std::filesystem::create_symlink(ini, folder / "Tarnell.ini", ec);
    std::filesystem::current_path(folder, ec);
    tarnell::readsettings(v_);
    std::filesystem::current_path(here, ec);
    std::filesystem::remove_all(folder, ec);
    v_.inifile.startdir = here.string();
  }

  // The texts and the picture after a plot; false when the picture could not be written.
  bool afterplot() {
    const FileInfoTexts& t = v_.fileinfo;
    for (const std::string* label : {&t.label3, &t.label2, &t.label1, &t.label4}) infolines(*label);
    std::printf("[picture] %dx%d\n", v_.picture1.width(), v_.picture1.height());
    std::fflush(stdout);
    ++plots_;
    if (!o_.headers.empty() && !writeheaders(outname(o_.headers, plots_))) return false;
    if (!o_.spectrum.empty() && !writetext(outname(o_.spectrum, plots_), spectrumcsv(plotspectrum(v_)))) return false;
    if (o_.out.empty()) return true;
    std::string path = outname(o_.out, plots_);
    const Picture& pic = v_.picture1;
    std::string reason, note;
    bool saved;
    if (lowerext(path) == ".bmp") {
      saved = writebmp(pic, path, &reason);
    } else {
      // Encoded whole in memory (at the screen's 96 pixels per inch), then
      // written as every file is: the old picture stays until the new one is complete.
      const std::string png = qt::encodePng(pic, 96, 96);
      saved = !png.empty();
      if (!saved) reason = "The picture could not be encoded as PNG.";
      else saved = replacefile(path, png, &reason, nullptr, &note) == 0;
    }
    tellnote(path, note);
    if (!saved) {
      std::fprintf(stderr, "tarnell-render: cannot write %s%s%s\n", qt::escapecontrols(path).c_str(),
                   reason.empty() ? "" : ": ", qt::escapecontrols(reason).c_str());
      return false;
    }
    return true;
  }

  // Writes the settings file's 22 lines to --save-ini's file, after closing
  // the data file as Exit does (its result goes on the placeholder lines).
  bool saveini() {
    v_.inifile.closestatus = lclose(v_.file.datafile) == 0 ? 0 : -1;
    if (isunread(v_.inifile.unread, o_.saveini)) {
      std::fprintf(stderr, "tarnell-render: %s could not be read, so it is kept as it was\n",
                   qt::escapecontrols(o_.saveini).c_str());
      return false;
    }
    v_.files.lastreason.clear();
    int32_t n = fileopener(v_, o_.saveini, 1);
    int err = n == 0 ? -1 : rtwrite(v_, static_cast<int16_t>(n), settingstext(v_));
    if (n != 0 && rtclose(v_, static_cast<int16_t>(n)) != 0 && err == 0) err = -1;
    if (err != 0) {
      const std::string& why = v_.files.lastreason;
      std::fprintf(stderr, "tarnell-render: cannot write %s%s%s\n", qt::escapecontrols(o_.saveini).c_str(),
                   why.empty() ? "" : ": ", qt::escapecontrols(why).c_str());
      return false;
    }
    return true;
  }

 private:
  // The Trace Headers table of the plot on display as CSV.
  bool writeheaders(const std::string& path) { return writetext(path, headerscsv(v_)); }

  // What a written file could not keep of the one it replaced (its owner,
  // extended attributes), on the error stream.
  static void tellnote(const std::string& path, const std::string& note) {
    if (!note.empty())
      std::fprintf(stderr, "tarnell-render: %s: %s\n", qt::escapecontrols(path).c_str(),
                   qt::escapecontrols(note).c_str());
  }

  // A text file in one replace-when-complete write; false (and why, on the error stream) when it fails.
  static bool writetext(const std::string& path, const std::string& text) {
    std::string reason, note;
    const bool written = replacefile(path, text, &reason, nullptr, &note) == 0;
    tellnote(path, note);
    if (written) return true;
    std::fprintf(stderr, "tarnell-render: cannot write %s%s%s\n", qt::escapecontrols(path).c_str(),
                 reason.empty() ? "" : ": ", qt::escapecontrols(reason).c_str());
    return false;
  }

  // One "[info] " line per piece of the label between its line breaks; a
  // trailing line break starts no further line.
  static void infolines(const std::string& text) {
    size_t start = 0;
    for (;;) {
      size_t br = text.find("\r\n", start);
      std::string piece = text.substr(start, br == std::string::npos ? std::string::npos : br - start);
      std::printf("[info] %s\n", qt::escapecontrols(piece).c_str());
      if (br == std::string::npos) break;
      start = br + 2;
      if (start == text.size()) break;
    }
  }

  Viewer& v_;
  const Options& o_;
  int plots_ = 0;
};

// ---- Printing: --print and --batch-print --------------------------------

// The headless platform whose printer is the built-in PDF printer when a PDF
// is asked for (whatever printers the machine has, so the printer's metrics
// are those of "Print to PDF").
class PrintingPlatform : public qt::HeadlessPlatform {
 public:
  PrintingPlatform(std::FILE* out, int dpi, std::string datafile, bool printing)
      : HeadlessPlatform(out, dpi, std::move(datafile)) {
    if (!printing) return;
    pdf_ = qt::makePrinterSystem(nullptr, qt::FirstPrinter::Pdf);
    pdf_->setFailureReport([this](const std::string& path, const std::string& reason) {
      messageBox(qt::pdfFailureBox(path, reason));
      std::fprintf(stderr, "tarnell-render: cannot write %s: %s\n", qt::escapecontrols(path).c_str(),
                   qt::escapecontrols(reason).c_str());
      pdffailed_ = true;
    });
  }
  qt::PrinterSystem* pdf() { return pdf_.get(); }
  // A PDF could not be written (the old file was kept).
  bool pdffailed() const { return pdffailed_; }
  Printer& printer() override { return pdf_ ? pdf_->printer() : HeadlessPlatform::printer(); }
  std::vector<std::string> installedPrinters() override {
    return pdf_ ? pdf_->installedPrinters() : HeadlessPlatform::installedPrinters();
  }
  bool selectPrinter(const std::string& name) override {
    return pdf_ ? pdf_->selectPrinter(name) : HeadlessPlatform::selectPrinter(name);
  }

 private:
  std::unique_ptr<qt::PrinterSystem> pdf_;
  bool pdffailed_ = false;
};

// The identity of the file at path (all zero when there is none). The PDF
// printer replaces its file only when a document was written, so a change of
// identity tells that something was printed.
struct FileId {
  ino_t ino = 0;
  off_t size = 0;
  long long mtime = 0;
  bool operator==(const FileId&) const = default;
};
FileId fileid(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// File > Print (--print) or File > Batch Print (--batch-print) into the PDF.
// The printer writes the document beside the PDF and replaces it only when
// the document is complete; false when nothing was printed.
bool printpdf(Viewer& v, PrintingPlatform& platform, const Options& o) {
  const std::string& pdf = o.batchpdf.empty() ? o.printpdf : o.batchpdf;
  if (pdf.empty() || !platform.pdf()) return true;
  const FileId before = fileid(pdf);
  platform.pdf()->setPdfPath(pdf);

  saveprinter(v, v.printerstate);  // as the main window's load does
  if (o.batchpdf.empty()) {
    fileprint(v);
  } else {
    BatchForm form = viewbatchload(v);
    if (o.from) form.text1[0] = *o.from;
    if (o.to) form.text1[1] = *o.to;
    form.check1 = o.history ? 1 : 0;
    viewbatchcommand(v, form, 1);
    runbatch(v);
  }

  if (platform.pdffailed()) return false;  // the message line says why
  const FileId after = fileid(pdf);
  if (after.size > 0 && !(after == before)) return true;
  std::fprintf(stderr, "tarnell-render: nothing printed to %s\n", qt::escapecontrols(pdf).c_str());
  return false;
}

// ---- End of printing -------------------------------------------------------

int run(const Options& o) {
  PrintingPlatform platform(stdout, o.dpi, o.datafile, !o.printpdf.empty() || !o.batchpdf.empty());
  Viewer v(platform);
  RenderHooks hooks(v, o.width);
  v.hooks = &hooks;
  v.picture1.setWidth(o.width);
  v.ui.picture2width = o.width;
  v.ui.picture2height = 1080;

  Renderer r(v, o);
  r.readsettings();
  // The display as the View menu would set it, before the open plots.
  v.view.colormap = static_cast<int16_t>(o.colormap);
  if (o.display) choosedisplay(v, *o.display);
  if (o.proc.any()) v.view.proc = o.proc;
  if (o.colorbar) v.view.colorbar = true;
  v.plot.keepsamples = !o.spectrum.empty();

  fileopen(v);
  const bool opened = v.file.datafile > 0 && v.ui.file_info;
  int status = opened ? 0 : 1;
  if (opened) {
    bool written = r.afterplot();
    // A command that is off here (Fit in the scrolling displays, Previous at
    // the first gather) changes nothing: said in a line, and no picture is
    // written for it.
    if (written && o.fit) {
      if (fitenabled(v)) {
        fitgather(v);
        written = r.afterplot();
      } else {
        std::printf("[nothing] Fit Gather to Window is off for this display: the picture stays as it is\n");
      }
    }
    if (written && o.search) {
      EditsearState d;
      editsear_load(v, d);
      d.Text2 = o.search->first;
      d.Text1 = o.search->second;
      editsear_search(v, d);
      next(v);
      written = r.afterplot();
    }
    for (int i = 0; written && i < o.next; ++i) {
      next(v);
      written = r.afterplot();
    }
    for (int i = 0; written && i < o.previous; ++i) {
      if (!gathercommands(v).previous) {
        std::printf("[nothing] Previous Gather: the first gather is on display (%d of %d not run)\n", o.previous - i,
                    o.previous);
        break;
      }
      previousgather(v);
      written = r.afterplot();
    }
    if (!written) status = 1;
    if (status == 0 && !printpdf(v, platform, o)) status = 1;
  }
  if (!o.saveini.empty() && !r.saveini()) status = 1;
  std::fflush(stdout);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  std::string error = parse(argc, argv, o, help);
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (o.version) {
    std::printf("tarnell-render %s\n", TARNELL_VERSION);
    return 0;
  }
  if (!error.empty()) {
    std::fprintf(stderr, "tarnell-render: %s\n\n%s", qt::escapecontrols(error).c_str(), kUsage);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qargc = 1;
  QApplication app(qargc, argv);
  return run(o);
}
