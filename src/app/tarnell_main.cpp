// tarnell: the desktop viewer.
//
//   tarnell [FILE]
//
// Without FILE it starts as the viewer always has: the instance question, the
// main window with the stored settings, the splash. With FILE, that file is
// opened as if chosen with File > Open once the splash is gone.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "forms/cpyright.h"
#include "forms/helpwindow.h"
#include "forms/tarnell.h"
#include "platform/qt/instance.h"
#include "platform/qt/qtplatform.h"
#include "viewer.h"

using namespace tarnell;

namespace {

void usage(FILE* out) {
  std::fprintf(out,
               "Usage: tarnell [FILE]\n"
               "The seismic data viewer. FILE, when given, is opened at start.\n"
               "Set TARNELL_NO_SINGLE_INSTANCE=1 to skip the check for a running viewer.\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      usage(stdout);
      return 0;
    }
    if (argv[i][0] == '-' && argv[i][1] != '\0' && std::strcmp(argv[i], "--") != 0) continue;  // Qt's own options
    if (!std::strcmp(argv[i], "--") && i + 1 < argc) {
      file = argv[i + 1];
      break;
    }
    if (file.empty()) file = argv[i];
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarnell"));
  qt::QtPlatform platform;

  std::unique_ptr<qt::SingleInstance> instance;
  if (qgetenv("TARNELL_NO_SINGLE_INSTANCE") != "1") {
    instance = std::make_unique<qt::SingleInstance>();
    if (!qt::startinstance(platform, *instance)) return 0;
  }

  Viewer v(platform);
  forms::MainWindow window(v);
  platform.setOwner(&window);
  platform.setHelpViewer([&window](const std::string& path) { return forms::showhelpwindow(path, &window); });
  if (instance)
    QObject::connect(instance.get(), &qt::SingleInstance::raiseRequested, &window, [&window] {
      window.showNormal();
      window.raise();
      window.activateWindow();
    });

  forms::Cpyright splash(platform);
  // The load's own messages (no settings file, ...) come before the splash.
  window.load(qt::toPath(QCoreApplication::applicationDirPath()));
  window.show();
  splash.run();

  if (!file.empty()) {
    platform.presetOpenFile(file);
    window.cmdFileOpen();
  }
  return QApplication::exec();
}
