// SPDX-License-Identifier: GPL-3.0-or-later
// failfs SOURCE MOUNTPOINT FROM: shows the folder SOURCE at MOUNTPOINT, read
// only, and makes chosen reads fail as a disk that cannot read them does.
//
// A read of a file whose name begins with "eio" fails with EIO when it
// reaches byte FROM or beyond (FROM a multiple of the page size, so that the
// pages before it still read); a file whose name begins with "eiodirect" is
// also opened for direct reads (no page cache, so it cannot be mapped: its
// reader takes the buffered path). Everything else passes through. It runs in
// the foreground until it is unmounted or ended.
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string source;
off_t from = 0;

std::string real(const char* path) { return source + path; }

bool failing(const char* path) {
  const char* name = std::strrchr(path, '/');
  return std::strncmp(name ? name + 1 : path, "eio", 3) == 0;
}

int getattr(const char* path, struct stat* st, fuse_file_info*) {
  return ::lstat(real(path).c_str(), st) == 0 ? 0 : -errno;
}

int readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
  DIR* d = ::opendir(real(path).c_str());
  if (!d) return -errno;
  while (const dirent* e = ::readdir(d)) fill(buf, e->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  ::closedir(d);
  return 0;
}

int open(const char* path, fuse_file_info* fi) {
  if ((fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
  const int fd = ::open(real(path).c_str(), O_RDONLY);
  if (fd < 0) return -errno;
  fi->fh = static_cast<uint64_t>(fd);
  const char* name = std::strrchr(path, '/');
  fi->direct_io = std::strncmp(name ? name + 1 : path, "eiodirect", 9) == 0;
  return 0;
}

int read(const char* path, char* buf, size_t size, off_t offset, fuse_file_info* fi) {
  if (failing(path) && offset + static_cast<off_t>(size) > from) return -EIO;
  const ssize_t got = ::pread(static_cast<int>(fi->fh), buf, size, offset);
  return got < 0 ? -errno : static_cast<int>(got);
}

int release(const char*, fuse_file_info* fi) {
  ::close(static_cast<int>(fi->fh));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: failfs SOURCE MOUNTPOINT FROM\n");
    return 2;
  }
  source = argv[1];
  from = static_cast<off_t>(std::strtoll(argv[3], nullptr, 10));
  fuse_operations ops{};
  ops.getattr = getattr;
  ops.readdir = readdir;
  ops.open = open;
  ops.read = read;
  ops.release = release;
  char* args[] = {argv[0],
                  const_cast<char*>("-f"),
                  const_cast<char*>("-s"),
                  const_cast<char*>("-o"),
                  const_cast<char*>("ro,fsname=failfs"),
                  argv[2],
                  nullptr};
  return fuse_main(6, args, &ops, nullptr);
}
