// Placeholder until the open command lands.
#include "data/opencmd.h"
#include "viewer.h"
namespace tarnell {
void fileopen(Viewer&) {}
void divisorscan(Viewer&) {}
}  // namespace tarnell
