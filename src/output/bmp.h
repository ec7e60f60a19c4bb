// Save BMP and Copy to Clipboard.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;
class Picture;

// Writes the picture as a 24-bit BMP through a temporary file renamed into
// place; false (with a reason) when it could not be written.
bool writebmp(const Picture& picture, const std::string& path, std::string* reason = nullptr);
void filesavebmp(Viewer& v);
void opticlip(Viewer& v);

}  // namespace tarnell
