// SPDX-License-Identifier: GPL-3.0-or-later
// A synthetic data file opened as a user opens one: written with the
// generator's options, then File > Open in the main window with the scripted
// open dialog answering its path.
#pragma once

#include <QAction>

#include <string>

#include "forms/tarnell.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "synth/synth.h"

namespace tarnell::test {

// Writes the file `name` in a fresh folder and opens it; its path, or ""
// when it could not be written (nothing is opened then).
inline std::string opensynth(forms::MainWindow& w, ScriptedPlatform& platform, const synth::Options& o,
                             const std::string& name = "line.dat") {
  const std::string dir = tempfolder();
  const std::string path = dir + "/" + name;
  if (!synth::write(o, path)) return {};
  FileDialogResult answer;
  answer.path = path;
  answer.currentdir = dir;
  platform.opendialogs.push_back(answer);
  w.findChild<QAction*>("fileopen")->trigger();
  return path;
}

}  // namespace tarnell::test
