// Save BMP and Copy to Clipboard.
#pragma once

#include <string>

namespace tarnell {

struct Viewer;
class Picture;

// Writes the picture as a 24-bit BMP through a temporary file renamed into
// place; false (with a reason) when it could not be written.
bool writebmp(const Picture& picture, const std::string& path, std::string* reason = nullptr);
// The name Save BMP writes for the dialog's answer: blanks trimmed, the file's
// own name in upper case (the folders keep their case: they name real folders).
std::string bmpsavename(const std::string& chosen);
// File > Save BMP.
void filesavebmp(Viewer& v);
// Options > Copy to ClipBoard.
void opticlip(Viewer& v);

}  // namespace tarnell
