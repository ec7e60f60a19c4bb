#include "support/fixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace tarnell::test {
namespace {

void putword(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

// Removes every folder tempfolder() made when the program ends.
struct FolderList {
  std::mutex lock;
  std::vector<std::string> folders;
  ~FolderList() {
    for (const auto& f : folders) {
      std::error_code ec;
      std::filesystem::remove_all(f, ec);
    }
  }
};

FolderList& folderlist() {
  static FolderList list;
  return list;
}

}  // namespace

std::string headerbytes(const std::map<int, int16_t>& words) {
  std::string out(240, '\0');
  for (const auto& [k, v] : words) {
    if (k < 1 || k > 120) throw std::invalid_argument("header word outside 1..120");
    const auto u = static_cast<uint16_t>(v);
    out[2 * (k - 1)] = static_cast<char>(u & 0xFF);
    out[2 * (k - 1) + 1] = static_cast<char>(u >> 8);
  }
  return out;
}

std::string tracebytes(const TraceSpec& t) {
  std::string out = headerbytes(t.words);
  for (float s : t.samples) {
    if (t.floats) {
      uint32_t bits;
      std::memcpy(&bits, &s, 4);
      putword(out, static_cast<uint16_t>(bits & 0xFFFF));
      putword(out, static_cast<uint16_t>(bits >> 16));
    } else {
      const auto v = static_cast<int64_t>(std::llround(s));
      putword(out, static_cast<uint16_t>(static_cast<uint64_t>(v) & 0xFFFF));
    }
  }
  return out;
}

std::string tempfolder() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/tarnell-test-XXXXXX";
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed for " + templ);
  std::string folder(buf.data());
  auto& list = folderlist();
  std::lock_guard g(list.lock);
  list.folders.push_back(folder);
  return folder;
}

std::string writetempfile(const std::string& bytes, const std::string& name) {
  const std::string path = tempfolder() + "/" + name;
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace tarnell::test
