// Placeholder until the gather plot lands.
#include "plot/next.h"
#include "viewer.h"
namespace tarnell {
void next(Viewer&) {}
void drawtext(Picture& p, const std::string& text, int x, int y) { p.drawText(x, y, text); }
}  // namespace tarnell
