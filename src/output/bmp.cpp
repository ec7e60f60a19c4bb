// Placeholder until Save BMP lands.
#include "output/bmp.h"
#include "viewer.h"
namespace tarnell {
bool writebmp(const Picture&, const std::string&, std::string*) { return false; }
void filesavebmp(Viewer&) {}
void opticlip(Viewer&) {}
}  // namespace tarnell
