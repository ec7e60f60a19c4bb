// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the fuzz targets share: a private scratch folder and writing
// an input to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnell::harness {

// A folder of this process's own, removed when the process ends.
const std::string& scratchdir();
// Replaces the file's contents with the bytes; false when that failed.
bool putfile(const std::string& path, const uint8_t* data, size_t size);
// The whole file, or an empty text when it cannot be read.
std::string getfile(const std::string& path);
// Ends the run with a finding: prints what went wrong and aborts.
[[noreturn]] void finding(const std::string& what);

}  // namespace tarnell::harness
