/*
 * Builds key indexes of SEG-Y files written to a temporary folder and checks which traces they
 * list, in what order, and how these fall into gathers. A typical test makes a Layout, writes it
 * with file(), describes it with layoutof() and gets the index from build(), which calls start,
 * wait and take in that order. valueat() leads from an indexed position back to the layout's
 * header, so keys are checked against their source. The stop, refusal and progress tests drive the
 * builder directly.
 */
#include "data/keyindex.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "data/layouts.h"

namespace tarnell {
namespace {

namespace fs = std::filesystem;

struct KeyIndexTest : ::testing::Test {
  // The process id keeps test processes running side by side out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("keyindex-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  // The layout written as a SEG-Y file in the test's folder; its path.
  std::string file(const test::Layout& l, const std::string& name) {
    const std::string path = (dir / name).string();
    test::writesegy(path, l);
    return path;
  }
  TraceLayout layoutof(const test::Layout& l) {
    TraceLayout t;
    // Fits what writesegy() puts out: 3200 bytes of text and 400 of binary header before the first
    // trace.
    t.first = 3600;
    t.samplebytes = 4;
    t.binsamples = l.samples;
    t.fixedlength = true;
    t.order = l.order;
    return t;
  }
  KeyIndex build(const std::string& path, TraceLayout t, KeyField key, KeyField sort = {}) {
    KeyIndexBuilder b(path, t, key, sort);
    b.start();
    EXPECT_TRUE(b.wait(nullptr)) << b.error();
    std::optional<KeyIndex> i = b.take();
    // EXPECT, since gtest's ASSERT cannot be used in a function that returns a value. The index
    // can be taken once: the second take() must come back empty.
    EXPECT_TRUE(i.has_value());
    EXPECT_FALSE(b.take().has_value());
    return i ? std::move(*i) : KeyIndex{};
  }
};

// The value of field f of the trace whose header is at pos.
int64_t valueat(const test::Layout& l, int64_t pos, KeyField f) {
  // Holds for traces of one length: with 4 samples a record is 240 + 16 = 256 bytes, so position
  // 3856 is trace 1.
  const size_t trace = static_cast<size_t>((pos - 3600) / (240 + l.samples * 4));
  return keyvalue(l.headers[trace].data(), f, l.order);
}

TEST_F(KeyIndexTest, GathersOfAKeyScatteredOverTheFileComeTogetherInOrderOfFirstAppearance) {
  struct Case {
    KeyField key, sort;
    size_t gathers;
  };
  const test::Layout l = test::shots(12, 48, 1);
  const std::string path = file(l, "shots.sgy");
  // Common offset (one gather a channel), and CDP gathers sorted by offset.
  for (const Case& c : {Case{{37, 4}, {}, 48}, Case{{21, 4}, {37, 4}, 2 * 11 + 48}}) {
    SCOPED_TRACE(keyfieldtext(c.key));
    const KeyIndex ix = build(path, layoutof(l), c.key, c.sort);
    ASSERT_EQ(ix.entries.size(), l.headers.size());
    EXPECT_TRUE(ix.complete);
    EXPECT_EQ(ix.gathercount(), c.gathers);
    std::set<int64_t> positions, keys;
    int64_t lastfirst = -1;
    for (size_t i = 0; i < ix.entries.size(); i = ix.gatherend(i)) {
      const size_t e = ix.gatherend(i);
      EXPECT_TRUE(keys.insert(ix.entries[i].key).second) << "a key's traces lie in one gather";
      // Gathers follow their first traces' order in the file.
      int64_t first = ix.entries[i].pos;
      // With a sort key the first entry need not be the earliest trace: CDP 3 begins with channel
      // 3 of shot 0, but channel 1 of shot 1 has the smaller offset and sorts before it.
      for (size_t j = i; j < e; ++j) first = std::min(first, ix.entries[j].pos);
      EXPECT_GT(first, lastfirst);
      lastfirst = first;
      for (size_t j = i; j < e; ++j) {
        EXPECT_EQ(valueat(l, ix.entries[j].pos, c.key), ix.entries[j].key);
        positions.insert(ix.entries[j].pos);
        if (j == i) continue;
        if (c.sort.valid()) {
          EXPECT_LE(valueat(l, ix.entries[j - 1].pos, c.sort), valueat(l, ix.entries[j].pos, c.sort));
        } else {
          EXPECT_LT(ix.entries[j - 1].pos, ix.entries[j].pos);
        }
      }
      EXPECT_EQ(ix.gatherbegin(e), i);
      EXPECT_EQ(ix.gatherstart(e - 1), i);
    }
    EXPECT_EQ(positions.size(), l.headers.size());
    EXPECT_EQ(ix.entryof(ix.entries[5].pos), 5);
    EXPECT_EQ(ix.entryof(7), -1);
  }
}

TEST_F(KeyIndexTest, AFileCutInsideATraceIndexesTheWholeTracesBeforeIt) {
  const test::Layout l = test::cdpgathers(4, 24, 2);
  const std::string path = file(l, "cut.sgy");
  const int64_t record = 240 + 4 * l.samples;
  // Leaves 100 bytes of the trace after the first 50, less than its header. The 50 are 24 + 24 +
  // 2, so the begun third CDP still counts as a gather.
  fs::resize_file(path, 3600 + 50 * record + 100);
  const KeyIndex ix = build(path, layoutof(l), {21, 4});
  EXPECT_EQ(ix.entries.size(), 50u);
  EXPECT_EQ(ix.cutat, 3600 + 50 * record);
  EXPECT_EQ(ix.gathercount(), 3u);
}

TEST_F(KeyIndexTest, TracesOfTheirOwnLengthsAreSteppedByTheirHeaders) {
  test::Layout l = test::cdpgathers(3, 4, 2);
  std::string bytes(3600, ' ');
  std::vector<int64_t> at;
  for (size_t i = 0; i < l.headers.size(); ++i) {
    // Trace i tells 1 + i samples, so the records are 244, 248, 252 bytes and so on, and one wrong
    // step would misplace the positions after it.
    test::putfield(l.headers[i], 115, 2, 1 + static_cast<int64_t>(i));
    at.push_back(static_cast<int64_t>(bytes.size()));
    bytes.append(reinterpret_cast<const char*>(l.headers[i].data()), 240);
    bytes.append(4 * (1 + i), '\0');
  }
  const std::string path = (dir / "variable.sgy").string();
  std::ofstream(path, std::ios::binary) << bytes;
  TraceLayout t = layoutof(l);
  t.fixedlength = false;
  const KeyIndex ix = build(path, t, {37, 4});
  ASSERT_EQ(ix.entries.size(), at.size());
  EXPECT_EQ(ix.entries[0].pos, at[0]);
  EXPECT_EQ(ix.entries[1].pos, at[4]);  // the second trace of the offset 100: the first of the second CDP
  EXPECT_EQ(ix.cutat, -1);
}

TEST_F(KeyIndexTest, StoppedOrRefusedBuildersGiveNoIndex) {
  const test::Layout l = test::cdpgathers(4, 24, 2);
  const std::string path = file(l, "f.sgy");
  KeyIndexBuilder stopped(path, layoutof(l), {21, 4}, {});
  // A stop that comes before the start must still hold: start() may not clear it.
  stopped.stop();
  stopped.start();
  EXPECT_FALSE(stopped.wait(nullptr));
  EXPECT_FALSE(stopped.take().has_value());

  const std::string fifo = (dir / "pipe").string();
  // Opening a pipe for reading normally blocks until a writer opens it, and here none does.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  KeyIndexBuilder pipe(fifo, layoutof(l), {21, 4}, {});
  pipe.start();
  EXPECT_FALSE(pipe.wait(nullptr));  // refused at once, never waiting for a writer
  EXPECT_NE(pipe.error().find("cannot be opened"), std::string::npos);
}

TEST_F(KeyIndexTest, ProgressIsToldWhileWaitingAndReachesTheWholeFile) {
  const test::Layout l = test::cdpgathers(4, 24, 2);
  const std::string path = file(l, "f.sgy");
  KeyIndexBuilder b(path, layoutof(l), {21, 4}, {});
  b.start();
  double last = 0;
  EXPECT_TRUE(b.wait([&](double p) { return last = p, true; }));
  EXPECT_LE(last, 1.0);
  EXPECT_EQ(b.progress(), 1.0);
}

}  // namespace
}  // namespace tarnell
