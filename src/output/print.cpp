// Placeholder until printing lands.
#include "output/print.h"
#include "viewer.h"
namespace tarnell {
void fileprint(Viewer&) {}
void forcedprint(Viewer&, Picture&) {}
}  // namespace tarnell
