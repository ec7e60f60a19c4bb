// Options > View History: pages the processing-history file in Picture1.
#pragma once

namespace tarnell {

struct Viewer;

void opthist(Viewer& v);
// Closes an open history file (a new data file was opened).
void closehistory(Viewer& v);

}  // namespace tarnell
