// SPDX-License-Identifier: GPL-3.0-or-later
// Save BMP and Copy to Clipboard.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace tarnell {

struct Viewer;
struct FileDialogSpec;
class Picture;

// Writes the picture as a 24-bit BMP, replacing path only when the file is
// complete; false (with a reason, path untouched) when it could not be written.
bool writebmp(const Picture& picture, const std::string& path, std::string* reason = nullptr);
// The same file's bytes handed to put in pieces (the head, then each row from
// the bottom up) until put returns false; false (with a reason, put never
// called) when the picture is too large for a BMP file.
bool encodebmp(const Picture& picture, const std::function<bool(const unsigned char*, size_t)>& put,
               std::string* reason = nullptr);
// The name Save BMP writes for the dialog's answer: blanks trimmed, the file's
// own name in upper case (the folders keep their case: they name real folders).
std::string bmpsavename(const std::string& chosen);
// Whether name ends in the extension of a data file the viewer reads
// (.dat, .raw, .sgy, .segy, .su in any letter case).
bool isdataname(const std::string& name);
// The path with its last extension (if any) replaced by ext (".bmp").
std::string withextension(const std::string& path, const std::string& ext);
// Asks for the file to write with the save dialog, offering that file (its
// folder and name; "" = what the dialog kept); the path, or "" when the user
// cancelled or the dialog failed (which is shown).
std::string askoutputname(Viewer& v, FileDialogSpec request, const std::string& offered);
// The file Save BMP's dialog offers instead of the one it kept, or "" to keep
// that: never the open data file nor a name with a data file's extension, but
// the data file's base name with ".bmp" in its folder.
std::string bmpofferedname(const std::string& kept, const std::string& datafilename, bool dataopen);
// File > Save BMP.
void filesavebmp(Viewer& v);
// Options > Copy to ClipBoard.
void opticlip(Viewer& v);

}  // namespace tarnell
