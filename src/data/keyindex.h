// An index of the keys of a SEG-Y or SU file's traces, for gathers whose
// traces do not lie together in the file (common offset in a shot-sorted
// survey, CDP gathers of shot records).
//
// KeyIndex holds one 16-byte entry a trace (its header's position, its key
// and its sort value) in gather order: the traces of each gather together,
// sorted within the gather as asked (file order, or ascending by the sort
// field with file order breaking ties), the gathers in the order their first
// trace appears in the file. It lives in memory only.
//
// KeyIndexBuilder makes one on a worker thread. The worker opens the file
// again on a handle of its own (the guarded read-only open: a pipe or a
// device is refused, never waited for) and reads each trace header with
// pread, so the window's reading of the same file goes on undisturbed. The
// caller's thread asks how far it has come (progress), may stop it (the
// index is then dropped), and takes the finished index with take(): the
// only hand-over between the threads, under the builder's lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "data/headermap.h"

namespace tarnell {

// How the traces follow one another in the file.
struct TraceLayout {
  int64_t first = 0;         // position of the first trace header
  int64_t end = 0;           // where the traces end; 0 = the file's end
  int samplebytes = 4;       // bytes a sample on disk
  int32_t binsamples = 0;    // samples of a trace whose header says 0
  bool fixedlength = false;  // every trace has binsamples samples
  ByteOrder order = ByteOrder::big;
};

struct IndexEntry {
  int64_t pos;   // the trace header's file position
  int32_t key;   // the gather key's value
  int32_t sort;  // the sort field's value (0 without one)
};
static_assert(sizeof(IndexEntry) == 16);

class KeyIndex {
 public:
  std::vector<IndexEntry> entries;  // in gather order
  bool complete = false;            // every trace of the file is in it
  int64_t cutat = -1;               // the position of a trace cut short by the file's end, else -1

  // The gather that starts at entry i (a gather start): [i, end).
  size_t gatherend(size_t i) const;
  // The start of the gather that ends at entry i (exclusive end, i > 0).
  size_t gatherbegin(size_t end) const;
  // The entry of the trace at pos, or -1.
  int64_t entryof(int64_t pos) const;
  // The start of the gather holding entry i.
  size_t gatherstart(size_t i) const;
  size_t gathercount() const;
};

// Puts entries (in file order) into gather order; with sorted, ascending by
// sort within each gather.
void ordergathers(std::vector<IndexEntry>& entries, bool sorted);

class KeyIndexBuilder {
 public:
  // sort: an invalid field keeps file order within the gathers.
  KeyIndexBuilder(std::string path, TraceLayout layout, KeyField key, KeyField sort);
  ~KeyIndexBuilder();  // stops the worker and waits for it
  KeyIndexBuilder(const KeyIndexBuilder&) = delete;
  KeyIndexBuilder& operator=(const KeyIndexBuilder&) = delete;

  void start();
  // Asks the worker to end; what it built is dropped.
  void stop();
  // The worker has ended (finished, failed or stopped).
  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Part of the traces read, 0 to 1.
  double progress() const;
  // Waits on the caller's thread for the worker, calling tick(progress)
  // about every 50 ms; a tick that returns false stops the worker. True
  // when the index is ready.
  bool wait(const std::function<bool(double)>& tick);
  // Once finished: the index (nullopt when stopped or the file could not be
  // read, error() then says why). The index moves out: a second take() is empty.
  std::optional<KeyIndex> take();
  std::string error() const;
  KeyField key() const { return key_; }
  KeyField sort() const { return sort_; }

 private:
  void run();
  std::string path_;
  TraceLayout layout_;
  KeyField key_, sort_;
  std::thread worker_;
  std::atomic<bool> stop_{false}, finished_{false};
  std::atomic<int64_t> done_{0}, total_{1};
  mutable std::mutex lock_;
  std::optional<KeyIndex> result_;
  std::string error_;
};

}  // namespace tarnell
