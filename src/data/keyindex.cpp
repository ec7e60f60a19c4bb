/*
 * Reads the key of each trace in a file on a worker thread and orders the traces so that those of
 * one key stand together as a gather. The worker hops from header to header by record length,
 * fills an index of its own, sorts it and hands it over under lock_ before it sets finished_. The
 * owner calls start(), follows with progress() or wait(), and collects the index with take(). The
 * gather lookups rely on equal keys being neighbours, which ordergathers() brings about.
 */
#include "data/keyindex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "library/lowfile.h"

namespace tarnell {

namespace {

constexpr int kHeader = 240;
constexpr int64_t kChunk = 1 << 20;         // bytes a read of short records
constexpr int64_t kShortRecord = 16 << 10;  // records up to this size are read in chunks
constexpr int64_t kProgressStep = 4096;     // traces between progress reports and stop checks

// The descriptor closes however the worker ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

size_t KeyIndex::gatherend(size_t i) const {
  size_t e = i;
  while (e < entries.size() && entries[e].key == entries[i].key) ++e;
  return e;
}

// Here end is one past an entry of the gather. An end of 0 returns 0, because b is tested before
// entries[end - 1] is read.
size_t KeyIndex::gatherbegin(size_t end) const {
  size_t b = end;
  while (b > 0 && entries[b - 1].key == entries[end - 1].key) --b;
  return b;
}

// A full scan, since the entries are ordered by gather and not by file position.
int64_t KeyIndex::entryof(int64_t pos) const {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].pos == pos) return static_cast<int64_t>(i);
  return -1;
}

size_t KeyIndex::gatherstart(size_t i) const { return i < entries.size() ? gatherbegin(i + 1) : entries.size(); }

size_t KeyIndex::gathercount() const {
  size_t n = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    if (i == 0 || entries[i].key != entries[i - 1].key) ++n;
  return n;
}

// Keys 7, 3, 7 become places 0, 1, 0, sort to 0, 0, 1 and come back as 7, 7, 3: gathers follow
// their first appearance, not the key values.
void ordergathers(std::vector<IndexEntry>& entries, bool sorted) {
  // Each key's place in the order of first appearance stands in for the key
  // while the entries are sorted; the keys come back from that place.
  std::unordered_map<int32_t, int32_t> place;
  std::vector<int32_t> keys;
  for (IndexEntry& e : entries) {
    auto [it, fresh] = place.try_emplace(e.key, static_cast<int32_t>(keys.size()));
    if (fresh) keys.push_back(e.key);
    e.key = it->second;
  }
  // The swap releases the map's memory before the sort.
  std::unordered_map<int32_t, int32_t>().swap(place);
  std::sort(entries.begin(), entries.end(), [sorted](const IndexEntry& a, const IndexEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    if (sorted && a.sort != b.sort) return a.sort < b.sort;
    // std::sort is not stable, so the position in the file settles ties.
    return a.pos < b.pos;
  });
  for (IndexEntry& e : entries) e.key = keys[static_cast<size_t>(e.key)];
}

KeyIndexBuilder::KeyIndexBuilder(std::string path, TraceLayout layout, KeyField key, KeyField sort)
    : path_(std::move(path)), layout_(layout), key_(key), sort_(sort) {}

KeyIndexBuilder::~KeyIndexBuilder() {
  stop_.store(true);
  // run() uses this object's members, and destroying a joinable std::thread ends the program.
  if (worker_.joinable()) worker_.join();
}

void KeyIndexBuilder::start() {
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { run(); });
}

void KeyIndexBuilder::stop() {
  stop_.store(true);
  // Joined before lock_ is taken: run() needs that lock to finish, so the other order could
  // deadlock.
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> g(lock_);
  result_.reset();
}

double KeyIndexBuilder::progress() const {
  const int64_t total = std::max<int64_t>(total_.load(), 1);
  return std::min(1.0, static_cast<double>(done_.load()) / static_cast<double>(total));
}

bool KeyIndexBuilder::wait(const std::function<bool(double)>& tick) {
  while (!finished()) {
    if (tick && !tick(progress())) {
      stop();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::lock_guard<std::mutex> g(lock_);
  // Finished does not mean indexed: a worker that failed leaves no result, and its reason is in
  // error().
  return result_.has_value();
}

std::optional<KeyIndex> KeyIndexBuilder::take() {
  if (!finished()) return std::nullopt;
  std::lock_guard<std::mutex> g(lock_);
  std::optional<KeyIndex> out = std::move(result_);
  // A moved-from optional still counts as holding a value; the reset makes a second take() return
  // nullopt.
  result_.reset();
  return out;
}

std::string KeyIndexBuilder::error() const {
  std::lock_guard<std::mutex> g(lock_);
  return error_;
}

void KeyIndexBuilder::run() {
  auto fail = [this](const std::string& why) {
    std::lock_guard<std::mutex> g(lock_);
    error_ = why;
    finished_.store(true, std::memory_order_release);
  };
  Descriptor d{guardedopen(path_)};
  if (d.fd < 0) return fail("The file cannot be opened again to index its keys: " + std::string(std::strerror(errno)));
  struct stat st;
  if (::fstat(d.fd, &st) != 0) return fail("The file's size cannot be read.");
  const int64_t end = layout_.end > 0 ? std::min<int64_t>(layout_.end, st.st_size) : st.st_size;
  ::posix_fadvise(d.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  total_.store(std::max<int64_t>(end - layout_.first, 1));

  KeyIndex index;
  const bool sorted = sort_.valid();
  if (layout_.fixedlength)
    index.entries.reserve(
        static_cast<size_t>((end - layout_.first) / (kHeader + layout_.binsamples * int64_t{layout_.samplebytes}) + 1));
  std::vector<unsigned char> chunk;
  int64_t chunkstart = 0, chunklen = 0;
  unsigned char one[kHeader];
  int64_t pos = layout_.first;
  for (int64_t n = 0;; ++n) {
    // A stop is noticed only here, up to 4096 traces late, and ends the work without a result.
    if (n % kProgressStep == 0) {
      done_.store(pos - layout_.first);
      if (stop_.load()) {
        std::lock_guard<std::mutex> g(lock_);
        finished_.store(true, std::memory_order_release);
        return;
      }
    }
    if (pos + kHeader > end) {
      index.complete = true;
      if (pos < end) index.cutat = pos;
      break;
    }
    const unsigned char* raw = nullptr;
    // A header that straddles the block's end fails this test, so the next block is read from pos
    // and begins with it.
    if (pos >= chunkstart && pos + kHeader <= chunkstart + chunklen) {
      raw = chunk.data() + (pos - chunkstart);
    } else if (!chunk.empty() ||
               (layout_.fixedlength && kHeader + layout_.binsamples * int64_t{layout_.samplebytes} <= kShortRecord)) {
      // Records of one short length: the file is read in large blocks.
      chunk.resize(kChunk);
      chunklen = preadall(d.fd, chunk.data(), std::min(kChunk, end - pos), pos);
      chunkstart = pos;
      // At least 240 bytes lie between pos and end here, so a shorter read is a failure and not
      // the end of the data.
      if (chunklen < kHeader) return fail("The file cannot be read to index its keys.");
      raw = chunk.data();
    } else {
      if (preadall(d.fd, one, kHeader, pos) != kHeader) return fail("The file cannot be read to index its keys.");
      raw = one;
    }
    int64_t samples = layout_.binsamples;
    if (!layout_.fixedlength) {
      // keyvalue returns a signed number; the mask makes -25536 the count 40000. A count of 0
      // falls back to binsamples.
      const int64_t own = keyvalue(raw, KeyField{115, 2}, layout_.order) & 0xFFFF;
      if (own != 0) samples = own;
    }
    if (samples <= 0) {
      index.complete = true;
      break;
    }
    const int64_t next = pos + kHeader + samples * layout_.samplebytes;
    // A trace whose samples run past end gets no entry; cutat keeps where it starts.
    if (next > end) {
      index.complete = true;
      index.cutat = pos;
      break;
    }
    index.entries.push_back({pos, static_cast<int32_t>(keyvalue(raw, key_, layout_.order)),
                             sorted ? static_cast<int32_t>(keyvalue(raw, sort_, layout_.order)) : 0});
    pos = next;
  }
  // Progress shows 1 from here on with the sort still to come, so only finished_ tells that the
  // work is over.
  done_.store(total_.load());
  std::vector<unsigned char>().swap(chunk);
  index.entries.shrink_to_fit();
  ordergathers(index.entries, sorted);
  std::lock_guard<std::mutex> g(lock_);
  // Tested again because a stop may arrive during the sort, after the loop's last check.
  if (!stop_.load()) result_ = std::move(index);
  finished_.store(true, std::memory_order_release);
}

}  // namespace tarnell
