// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tarnell::harness {

namespace {
std::string makescratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarnell-fuzz-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer with
  // its own terminating null.
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) finding("cannot make a scratch folder in " + pattern);
  return buf.data();
}

struct Scratch {
  std::string dir = makescratch();
  ~Scratch() {
    // With an error code, a failed removal is ignored; the throwing form would end the program
    // from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
}  // namespace

const std::string& scratchdir() {
  // Built on the first call, so the folder exists only once someone asks for it, and every later
  // call returns the same path.
  static Scratch s;
  return s.dir;
}

bool putfile(const std::string& path, const uint8_t* data, size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  // A single write may take only part of the bytes, so each round resumes at done. An error or a
  // zero count leaves the loop with done short of size, which makes the result false; an empty
  // input gives an empty file and true.
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return done == size;
}

std::string getfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  // abort runs no static destructors, so the scratch folder stays behind after a finding.
  std::abort();
}

}  // namespace tarnell::harness
