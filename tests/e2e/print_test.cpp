// SPDX-License-Identifier: GPL-3.0-or-later
// tarnell-render printing to the built-in PDF printer, checked with the
// poppler tools (pdfinfo, pdfimages, pdftoppm) as a user would check a PDF.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

// The programs live in TARNELL_BIN, else in the build folder above this test's.
std::string program(const std::string& name) {
  if (const char* dir = std::getenv("TARNELL_BIN")) return std::string(dir) + "/" + name;
  std::error_code ec;
  // The link names this test's own file: from /b/tests/t the two parents drop t and then tests,
  // which leaves /b/name. If the link cannot be read, the path is empty and the bare name comes
  // back.
  return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / name).string();
}

// A file that cannot be opened reads as an empty string, just like an empty file, so comparing two
// files proves something once one of them is known to hold data.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a shell command line in folder dir; its exit status, with its standard
// output in *out.
int shell(const std::string& dir, const std::string& line, std::string* out = nullptr) {
  // The redirections bind to the command in line, and .out and .err land in dir because cd has run
  // first. Each call overwrites both, so a test must read them before its next command. dir stands
  // between single quotes and so must not contain one.
  std::string cmd = "cd '" + dir + "' && ASAN_OPTIONS=detect_leaks=0 " + line + " >.out 2>.err </dev/null";
  int s = std::system(cmd.c_str());
  if (out) *out = slurp(dir + "/.out");
  // A shell that did not exit normally gives -1, which equals none of the statuses 0, 1 and 2 that
  // the tests expect.
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

bool havepoppler() { return std::system("command -v pdfinfo >/dev/null && command -v pdfimages >/dev/null") == 0; }

// A raster read from a 24-bit BMP or a binary PPM: 0xRRGGBB per pixel, top row first.
struct Raster {
  // A width of 0 marks a file that could not be read. Two such rasters have equal, empty pixels,
  // so a test checks a width before it trusts a comparison.
  int width = 0, height = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

Raster readbmp(const std::string& path) {
  std::string b = slurp(path);
  Raster r;
  // The two BMP headers take 14 and 40 bytes. With fewer than 54 the reads below would run past
  // the end of the string.
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0) return r;
  // Reads n bytes at o, lowest byte first, by starting from the highest: D0 07 gives 0x07 << 8 |
  // 0xD0, which is 2000.
  auto le = [&](size_t o, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[o + i]);
    return v;
  };
  if (le(28, 2) != 24) return r;
  uint32_t offset = le(10, 4);
  int w = static_cast<int>(le(18, 4)), h = static_cast<int>(le(22, 4));  // positive height: bottom row first
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 makes
  // the stride 16.
  size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  if (w <= 0 || h <= 0 || b.size() < offset + stride * h) return r;
  r.width = w;
  r.height = h;
  r.px.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The file starts with the bottom row, so row 0 of the raster comes from file row h - 1.
      // Bytes within a pixel run blue, green, red, hence the reversed offsets in the next
      // statement.
      size_t o = offset + stride * (h - 1 - y) + 3 * x;
      r.px[static_cast<size_t>(y) * w + x] = le(o + 2, 1) << 16 | le(o + 1, 1) << 8 | le(o, 1);
    }
  return r;
}

Raster readppm(const std::string& path) {
  std::string b = slurp(path);
  std::istringstream in(b);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  Raster r;
  if (magic != "P6" || max != 255 || w <= 0 || h <= 0) return r;
  // Extraction stops right behind the maximum value, and exactly one white-space byte separates it
  // from the pixels. Skipping more could swallow a first pixel whose byte happens to look like a
  // blank.
  size_t start = static_cast<size_t>(in.tellg()) + 1;
  if (b.size() < start + static_cast<size_t>(w) * h * 3) return r;
  r.width = w;
  r.height = h;
  r.px.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < r.px.size(); ++i) {
    auto c = [&](int k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[start + 3 * i + k])); };
    r.px[i] = c(0) << 16 | c(1) << 8 | c(2);
  }
  return r;
}

// The value of a "Name: value" line of pdfinfo's report.
std::string pdfinfo(const std::string& dir, const std::string& pdf, const std::string& name) {
  std::string out;
  if (shell(dir, "pdfinfo '" + pdf + "'", &out) != 0) return "";
  std::istringstream in(out);
  // The name must stand at the start of the line with its colon, so "Pages" cannot match "Page
  // size:". A failed pdfinfo and an absent line both give an empty string.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name + ":", 0) == 0) {
      size_t v = line.find_first_not_of(' ', name.size() + 1);
      return v == std::string::npos ? "" : line.substr(v);
    }
  return "";
}

// The top-left corner of what is not white.
std::pair<int, int> firstink(const Raster& r) {
  // The two minima are taken separately, so the result is the corner of the ink's bounding box and
  // need not be an inked pixel itself. An all-white raster gives {width, height}.
  int x0 = r.width, y0 = r.height;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (r.at(x, y) != 0xFFFFFF) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
      }
  return {x0, y0};
}

struct PrintE2E : ::testing::Test {
  // GoogleTest builds a new fixture object for each test, so this initializer runs again and the
  // tests do not share files.
  std::string dir = tarnell::test::tempfolder();

  void SetUp() override {
    if (!havepoppler()) GTEST_SKIP() << "pdfinfo and pdfimages (poppler-utils) are missing";
    // Four CDP gathers (keys 1001 to 1004) with a history of one page.
    ASSERT_EQ(shell(dir, program("tarnell-synth") + " --gathers 4 --traces 12 --samples 500 --history -o line.dat"), 0);
  }
  int render(const std::string& args, std::string* out = nullptr) {
    return shell(dir, program("tarnell-render") + " " + args, out);
  }
};

}  // namespace

TEST_F(PrintE2E, ABatchPrintIsOnePageAGatherWithTheGatherAtOneImagePixelPerPrinterPixel) {
  ASSERT_EQ(render("--out first.bmp --batch-print line.pdf line.dat"), 0) << slurp(dir + "/.err");
  EXPECT_EQ(pdfinfo(dir, "line.pdf", "Pages"), "4");
  EXPECT_EQ(pdfinfo(dir, "line.pdf", "Page size"), "612 x 792 pts (letter)");

  Raster plot = readbmp(dir + "/first.bmp");
  ASSERT_GT(plot.width, 0);
  // The first page holds one image, the picture itself, at 600 pixels per inch.
  std::string list;
  ASSERT_EQ(shell(dir, "pdfimages -f 1 -l 1 -list line.pdf", &list), 0);
  std::istringstream rows(list);
  std::vector<std::string> images;
  // The title rows and any mask rows lack the word " image " and drop out, which leaves the real
  // pictures.
  for (std::string line; std::getline(rows, line);)
    if (line.find(" image ") != std::string::npos) images.push_back(line);
  ASSERT_EQ(images.size(), 1u) << list;
  std::istringstream fields(images[0]);
  std::vector<std::string> f;
  for (std::string w; fields >> w;) f.push_back(w);
  // Counting from 0, columns 3 and 4 of the list are width and height, and 12 and 13 are the x and
  // y resolution, so 14 fields are needed before indexing.
  ASSERT_GE(f.size(), 14u);
  EXPECT_EQ(f[3], std::to_string(plot.width));
  EXPECT_EQ(f[4], std::to_string(plot.height));
  EXPECT_EQ(f[12], "600") << "x pixels per inch";
  EXPECT_EQ(f[13], "600") << "y pixels per inch";
  ASSERT_EQ(shell(dir, "pdfimages -f 1 -l 1 line.pdf page"), 0);
  Raster image = readppm(dir + "/page-000.ppm");
  ASSERT_EQ(image.width, plot.width);
  ASSERT_EQ(image.height, plot.height);
  EXPECT_TRUE(image.px == plot.px) << "the printed image is the plotted picture, pixel for pixel";

  // On the page, the picture's top-left corner is the drawing surface's: a
  // quarter inch (150 printer pixels) in from the paper's corner.
  ASSERT_EQ(shell(dir, "pdftoppm -f 1 -l 1 -r 600 -x 0 -y 0 -W 600 -H 600 line.pdf shot"), 0);
  Raster shot = readppm(dir + "/shot-1.ppm");
  ASSERT_EQ(shot.width, 600);
  // At 600 pixels per inch one shot pixel is one printer pixel, so the two corners differ by
  // exactly the 150-pixel margin. The shot covers one inch, so the plot's first ink has to lie
  // within 450 pixels of its own corner.
  auto [x, y] = firstink(plot);
  auto [sx, sy] = firstink(shot);
  EXPECT_EQ(sx, 150 + x);
  EXPECT_EQ(sy, 150 + y);
}

TEST_F(PrintE2E, TheHistoryPagesFollowTheGathersAndTheRangeChoosesTheGathers) {
  struct Case {
    const char* args;
    const char* pages;
  };
  // The file has gathers 1001 to 1004 and one history page: 4 + 1 gives 5, the range 1002 to 1003
  // gives 2, and 1004 alone with the history gives 1 + 1.
  const Case cases[] = {
      {"--batch-print out.pdf --history", "5"},
      {"--batch-print out.pdf --from 1002 --to 1003", "2"},
      {"--batch-print out.pdf --from 1004 --history", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Without this a PDF from the case before could pass for the output of a run that wrote
    // nothing.
    std::remove((dir + "/out.pdf").c_str());
    ASSERT_EQ(render(std::string(c.args) + " line.dat"), 0) << slurp(dir + "/.err");
    EXPECT_EQ(pdfinfo(dir, "out.pdf", "Pages"), c.pages);
  }
}

TEST_F(PrintE2E, PrintPrintsThePictureOfTheLastPlotOnce) {
  // The opening plot and two Next steps write p.bmp, p-2.bmp and p-3.bmp, so the printed page has
  // to match p-3.bmp.
  ASSERT_EQ(render("--out p.bmp --next 2 --print out.pdf line.dat"), 0) << slurp(dir + "/.err");
  EXPECT_EQ(pdfinfo(dir, "out.pdf", "Pages"), "1");
  ASSERT_EQ(shell(dir, "pdfimages out.pdf page"), 0);
  Raster image = readppm(dir + "/page-000.ppm");
  Raster last = readbmp(dir + "/p-3.bmp");
  ASSERT_GT(last.width, 0);
  EXPECT_TRUE(image.px == last.px);
  EXPECT_FALSE(image.px == readbmp(dir + "/p.bmp").px) << "the gathers differ, so the check can tell them apart";
}

// A PDF name that is not UTF-8 keeps its bytes, as the pictures' names do.
TEST_F(PrintE2E, APdfNameThatIsNotUtf8KeepsItsBytes) {
  for (const char* option : {"--print", "--batch-print"}) {
    SCOPED_TRACE(option);
    // Character 2 of the option is 'p' for --print and 'b' for --batch-print, which gives each run
    // a file name of its own. A lone byte E9 before a dot is not valid UTF-8.
    const std::string name = std::string("out") + (option[2] == 'p' ? "p" : "b") + "\xE9.pdf";
    ASSERT_EQ(render(std::string(option) + " '" + name + "' line.dat"), 0) << slurp(dir + "/.err");
    EXPECT_EQ(pdfinfo(dir, name, "Pages"), option[2] == 'p' ? "1" : "4");
    // EF BF BD is the UTF-8 form of the replacement character U+FFFD, which the name would contain
    // had it been decoded and encoded again.
    EXPECT_FALSE(std::filesystem::exists(dir + "/out" + (option[2] == 'p' ? "p" : "b") + "\xEF\xBF\xBD.pdf"));
  }
}

TEST_F(PrintE2E, NothingPrintedIsAFailureAndLeavesNoFileBehind) {
  std::string out;
  EXPECT_EQ(render("--batch-print missing/out.pdf line.dat", &out), 1);
  EXPECT_NE(slurp(dir + "/.err").find("missing/out.pdf"), std::string::npos);
  EXPECT_EQ(shell(dir, "test ! -e missing"), 0);

  // A range without a gather prints nothing either; an older PDF stays as it was.
  ASSERT_EQ(render("--batch-print keep.pdf --to 1 line.dat"), 1);
  // The same empty range is tried twice, before this print with no keep.pdf in place and after it
  // with one, so both starting states are covered.
  ASSERT_EQ(render("--batch-print keep.pdf --from 1004 line.dat"), 0);
  std::string before = slurp(dir + "/keep.pdf");
  EXPECT_EQ(render("--batch-print keep.pdf --to 1 line.dat"), 1);
  EXPECT_EQ(slurp(dir + "/keep.pdf"), before);
  EXPECT_EQ(shell(dir, "test -z \"$(ls -A | grep '^keep[.]pdf[.]')\""), 0) << "no temporary file is left";
}

// A small file system of its own in dir/disk (needs the power to mount).
struct SmallDisk {
  std::string folder;
  bool mounted = false;
  SmallDisk(const std::string& dir, const std::string& options) : folder(dir + "/disk") {
    std::filesystem::create_directory(folder);
    // Mounting can fail even for root, for instance in a container. The flag lets a test skip
    // then, and keeps the destructor from unmounting what was not mounted.
    mounted = ::mount("tarnell-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the mount out of the tree at once, even if something still holds a file
    // open in it.
    if (mounted) ::umount2(folder.c_str(), MNT_DETACH);
  }
};

TEST_F(PrintE2E, AFullDiskKeepsTheOldPdfAndPictureAndEndsWithStatusOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  SmallDisk disk(dir, "size=4m");
  if (!disk.mounted) GTEST_SKIP() << "tmpfs cannot be mounted here";
  ASSERT_EQ(render("--out disk/p.png --batch-print disk/out.pdf --from 1004 line.dat"), 0) << slurp(dir + "/.err");
  const std::string pdf = slurp(dir + "/disk/out.pdf"), png = slurp(dir + "/disk/p.png");
  ASSERT_FALSE(pdf.empty());
  // dd ends with an error when no space is left, so its status is ignored. The .out and .err files
  // of shell() lie outside the small disk and can still be written.
  shell(dir, "dd if=/dev/zero of=disk/fill bs=4096");  // until the disk is full
  std::string out;
  EXPECT_EQ(render("--batch-print disk/out.pdf line.dat", &out), 1);
  EXPECT_NE(out.find(std::string("The PDF file could not be written: / disk/out.pdf / ") + std::strerror(ENOSPC)),
            std::string::npos)
      << out;
  EXPECT_EQ(slurp(dir + "/disk/out.pdf"), pdf) << "the old PDF, byte for byte";
  EXPECT_EQ(render("--out disk/p.png line.dat"), 1);
  EXPECT_NE(slurp(dir + "/.err").find("disk/p.png"), std::string::npos);
  EXPECT_EQ(slurp(dir + "/disk/p.png"), png) << "the old picture, byte for byte";
  // ls -A shows hidden names too, and tr turns each line end into a blank, hence the blank at the
  // end of the expected list. A leftover temporary file under any name would break the match.
  EXPECT_EQ(shell(dir, "test \"$(ls -A disk | tr '\\n' ' ')\" = 'fill out.pdf p.png '"), 0) << "nothing else is left";
}

TEST_F(PrintE2E, AFolderWithoutAFreeInodeStillGetsTheWholePdf) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  SmallDisk disk(dir, "size=16m,nr_inodes=2");  // the folder and one file
  if (!disk.mounted) GTEST_SKIP() << "tmpfs cannot be mounted here";
  ASSERT_EQ(render("--batch-print disk/out.pdf --from 1004 line.dat"), 0) << slurp(dir + "/.err");
  ASSERT_EQ(pdfinfo(dir, "disk/out.pdf", "Pages"), "1");
  // out.pdf now holds the last inode, so no second file can be created beside it. Going from one
  // page to four shows that the content was really replaced.
  ASSERT_EQ(render("--batch-print disk/out.pdf line.dat"), 0) << slurp(dir + "/.err");
  EXPECT_EQ(pdfinfo(dir, "disk/out.pdf", "Pages"), "4");
}

TEST_F(PrintE2E, PrintOptionsThatDoNotGoTogetherAreUsageErrors) {
  // In the last case line.dat stands where the file name of --print belongs, which leaves no data
  // file.
  for (const char* args : {"--print a.pdf --batch-print b.pdf", "--batch-print b.pdf --next 1",
                           "--batch-print b.pdf --search 12=1002", "--from 3", "--history", "--print"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(render(std::string(args) + " line.dat"), 2);
  }
}
