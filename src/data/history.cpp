// Placeholder until the history pager lands.
#include "data/history.h"
#include "viewer.h"
namespace tarnell {
void opthist(Viewer&) {}
void closehistory(Viewer&) {}
}  // namespace tarnell
