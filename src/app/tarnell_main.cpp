// SPDX-License-Identifier: GPL-3.0-or-later
// tarnell: the desktop viewer.
//
//   tarnell [FILE]
//
// Without FILE it starts as the viewer always has: the instance question, the
// main window with the stored settings, the splash. With FILE, that file is
// opened as if chosen with File > Open once the splash is gone.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "forms/cpyright.h"
#include "forms/helpwindow.h"
#include "forms/tarnell.h"
#include "library/lowfile.h"
#include "platform/qt/instance.h"
#include "platform/qt/qtplatform.h"
#include "viewer.h"

using namespace tarnell;

namespace {

void usage(FILE* out) {
  std::fprintf(out,
               "Usage: tarnell [FILE]\n"
               "The seismic data viewer. FILE, when given, is opened at start.\n"
               "\n"
               "  -h, --help     show this text\n"
               "  --version      show the program's version\n"
               "\n"
               "Set TARNELL_NO_SINGLE_INSTANCE=1 to skip the check for a running viewer.\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--")) break;
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--version")) {
      std::printf("tarnell %s\n", TARNELL_VERSION);
      return 0;
    }
  }

  QApplication app(argc, argv);  // takes Qt's own options (-platform, ...) out of argv
  QApplication::setApplicationName(QStringLiteral("Tarnell"));
  std::string file;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "tarnell: unknown option %s\n", arg.c_str());
      usage(stderr);
      return 2;
    }
    if (!file.empty()) {
      std::fprintf(stderr, "tarnell: only one FILE can be opened\n");
      usage(stderr);
      return 2;
    }
    file = arg;
  }
  qt::QtPlatform platform;
  // Named from where the viewer was started, whatever folder a dialog makes current later.
  // The bytes of the name are kept (it need not be valid UTF-8).
  // Its folders are resolved as the system resolves them ("sub/link/.." goes
  // up from where the link points).
  if (!file.empty()) file = resolvepath(file);

  std::unique_ptr<qt::SingleInstance> instance;
  if (qgetenv("TARNELL_NO_SINGLE_INSTANCE") != "1") {
    instance = std::make_unique<qt::SingleInstance>();
    if (!qt::startinstance(platform, *instance, file)) return 0;
  }

  Viewer v(platform);
  forms::MainWindow window(v);
  platform.setOwner(&window);
  platform.setHelpViewer([&window](const std::string& path) { return forms::showhelpwindow(path, &window); });
  // A file that a later start passed on is opened as File > Open opens it, once
  // the viewer is free: no box or dialog up, no plot, print, search or history
  // page running. The last one passed is the one opened.
  std::string passed;
  QTimer waiting;
  waiting.setInterval(250);
  auto openpassed = [&] {
    if (passed.empty()) return waiting.stop();
    if (QApplication::activeModalWidget() || v.ui.busy || v.ui.paging || v.plot.running) return waiting.start();
    waiting.stop();
    platform.presetOpenFile(std::exchange(passed, std::string()));
    window.cmdFileOpen();
  };
  QObject::connect(&waiting, &QTimer::timeout, &window, openpassed);
  if (instance) {
    QObject::connect(instance.get(), &qt::SingleInstance::raiseRequested, &window, [&window] {
      window.showNormal();
      window.raise();
      window.activateWindow();
    });
    QObject::connect(instance.get(), &qt::SingleInstance::openRequested, &window, [&](const QByteArray& path) {
      passed = path.toStdString();
      QTimer::singleShot(0, &window, openpassed);
    });
  }

  forms::Cpyright splash(platform);
  // The load's own messages (no settings file, ...) come before the splash.
  window.load(qt::toPath(QCoreApplication::applicationDirPath()));
  window.show();
  splash.run();

  if (!file.empty()) {
    platform.presetOpenFile(file);
    window.cmdFileOpen();
  }
  // For the end-to-end tests: leave through File > Exit once the start is done.
  if (qgetenv("TARNELL_TEST_EXIT_AFTER_START") == "1") {
    window.cmdFileExit();
    return 3;  // Exit stayed: the settings could not be written
  }
  return QApplication::exec();
}
