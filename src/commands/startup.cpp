// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/startup.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "library/blanks.h"
#include "library/lowfile.h"
#include "output/printdialog.h"
#include "settings/settings.h"
#include "settings/viewsettings.h"
#include "viewer.h"

namespace tarnell {

std::string installedfile(const std::string& exedir, const std::string& name) {
  if (exedir.empty()) return {};
  std::filesystem::path p = (std::filesystem::path(exedir) / kInstalledDataDir / name).lexically_normal();
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec) ? p.string() : std::string();
}

std::string helpfilepath(const std::string& exedir) {
  std::string p = trimblanks(exedir);
  std::string beside = !p.empty() && p.back() == '/' ? p + kRootHelpFileName : p + "/" + kHelpFileName;
  std::error_code ec;
  if (!std::filesystem::exists(beside, ec)) {
    std::string installed = installedfile(p, kHelpFileName);
    if (!installed.empty()) return installed;
  }
  return beside;
}

void mainload(Viewer& v, const std::string& exedir) {
  v.plot.tracerows.assign(2, 0);
  v.ui.opthist = false;
  if (v.hooks) v.hooks->commandsChanged();
  v.settings.hmultiplier = 1;
  v.settings.timingdivisor = 10000;
  v.helpfile = helpfilepath(exedir);

  v.plot.headerheight = 50;
  v.plot.labelwidth = 50;
  // The settings record's defaults are set by readsettings, right below.
  v.batch.batchfrom = 0;
  v.batch.batchto = 32767;
  v.batch.batchflag = false;
  v.plot.batchcontinue = 0;

  readsettings(v);
  readviewsettings(v);
  saveprinter(v, v.printerstate);
}

void fileexit(Viewer& v) {
  // Errors are ignored here: a start folder that is gone leaves the current
  // one, and the settings file is then written there (without a start folder
  // its name stands alone).
  std::error_code ec;
  if (!v.inifile.startdir.empty()) {
    std::filesystem::current_path(v.inifile.startdir, ec);
    if (ec) v.inifile.startdir.clear();
  }
  // The settings record whether the data file was open (its close can only
  // fail when it was not); the file itself is closed once the program really
  // ends, so an Exit that stays leaves it open for the next plot.
  v.inifile.closestatus = llseek(v.file.datafile, 0, 1) >= 0 ? 0 : -1;
  auto end = [&v] {
    lclose(v.file.datafile);
    v.platform.endProgram(0);
  };

  int failerrno = 0;
  if (writesettings(v, &failerrno)) {
    writeviewsettingsatexit(v);
    end();
    return;
  }

  // Without a way out the user could not leave the program at all while the
  // settings cannot be written: the file routines leave some failures
  // (permission denied) silent, and a read-only or full disk stays so however
  // often their box is retried. The view settings are written first, so that
  // when they cannot be either the one question covers both files.
  const std::string viewfailure = writeviewsettingsforexit(v);
  std::string name = v.inifile.ininame.empty() ? std::string("Tarnell.ini") : v.inifile.ininame;
  std::filesystem::path folder = v.inifile.startdir;
  if (folder.empty()) folder = std::filesystem::current_path(ec);
  std::filesystem::path full = folder / name;
  v.msgtext = "The settings file " + full.string() + " could not be written";
  v.msgtext += failerrno ? ":" + crlf + std::strerror(failerrno) + crlf : std::string(".") + crlf;
  if (!viewfailure.empty()) v.msgtext += viewfailure + crlf;
  v.msgtext += crlf + "Exit without saving the settings?";
  if (v.show(Buttons::YesNo, Icon::Exclamation, "Tarnell") == Answer::Yes) end();
}

}  // namespace tarnell
