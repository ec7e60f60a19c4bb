// SPDX-License-Identifier: GPL-3.0-or-later
// tarnell-render run as a script would run it, on files written by
// tarnell-synth and on byte-exact fixtures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

// The build folder holding the programs: TARNELL_BIN, else the folder above
// this test program's own.
std::string bin(const std::string& program) {
  if (const char* dir = std::getenv("TARNELL_BIN")) return std::string(dir) + "/" + program;
  std::error_code ec;
  // Two parents up from the test program's own file is the build folder: /b/tests/t gives /b. On
  // an error the path stays empty and the bare program name is returned.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / program).string();
}

std::string quote(const std::string& s) {
  std::string q = "'";
  // Nothing can be escaped inside single quotes, so a quote in the text closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string readfile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Result {
  // Stays -1 when the shell did not exit normally, so it cannot be mistaken for a status the tests
  // expect.
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;
  // Compares whole lines, blanks included, so a message with extra text before or after it does
  // not count.
  bool has(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  // The lines that start with prefix.
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> r;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) r.push_back(l);
    return r;
  }
};

// Runs a program with arguments in folder cwd (a fresh one by default).
Result run(const std::string& program, const std::vector<std::string>& args, std::string cwd = "") {
  // The folder matters to the result, since the program looks for Tarnell.ini where it runs. A
  // fresh one gives the run the state without a settings file.
  if (cwd.empty()) cwd = tarnell::test::tempfolder();
  std::string outfile = cwd + "/.stdout", errfile = cwd + "/.stderr";
  // Qt keeps some memory until the process ends: no leak report from a sanitizer build.
  std::string cmd = "cd " + quote(cwd) + " && ASAN_OPTIONS=detect_leaks=0 " + quote(bin(program));
  // Each argument is quoted by itself, so names with blanks, quotes or line breaks reach the
  // program as one argument.
  for (const auto& a : args) cmd += " " + quote(a);
  cmd += " >" + quote(outfile) + " 2>" + quote(errfile) + " </dev/null";
  Result r;
  int s = std::system(cmd.c_str());
  r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  r.out = readfile(outfile);
  r.err = readfile(errfile);
  // getline drops the line ends and keeps empty lines in between, so positions in lines match the
  // printed order. The last line end adds no empty entry.
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) r.lines.push_back(l);
  return r;
}

Result render(const std::vector<std::string>& args, const std::string& cwd = "") {
  return run("tarnell-render", args, cwd);
}

// Writes a synthetic file into a fresh folder; its path.
std::string synth(const std::vector<std::string>& args, const std::string& name = "line.dat") {
  // The fresh folder means that two data files of the same name do not collide, and that a test
  // may use folderof() on the path as a folder of its own.
  std::string path = tarnell::test::tempfolder() + "/" + name;
  std::vector<std::string> a = args;
  a.push_back("-o");
  a.push_back(path);
  Result r = run("tarnell-synth", a);
  // An ASSERT needs a function returning void, so a failure is recorded here and the path is still
  // returned.
  EXPECT_EQ(r.status, 0) << r.err;
  return path;
}

// Width and height of a PNG file from its header; {0, 0} when it is no PNG.
std::pair<int, int> pngsize(const std::string& path) {
  std::string b = readfile(path);
  // The 24 bytes are the 8-byte signature, the length and name of the first chunk with 4 bytes
  // each, then width and height. Fewer would make be32 read past the end.
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be32 = [&](size_t o) {
    // PNG stores numbers with the highest byte first: 00 00 04 00 is 1024. The casts keep bytes
    // from 0x80 up from turning negative before the shift.
    return (static_cast<unsigned char>(b[o]) << 24) | (static_cast<unsigned char>(b[o + 1]) << 16) |
           (static_cast<unsigned char>(b[o + 2]) << 8) | static_cast<unsigned char>(b[o + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Expects a path with a slash. Without one rfind gives npos and the whole path comes back
// unchanged.
std::string folderof(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The lines of a settings file without their CR LF; empty when a line lacks it.
std::vector<std::string> inilines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t e = bytes.find("\r\n", start);
    // One line without CR LF, the last one included, rejects the whole file. The callers then fail
    // on their count of 22 lines instead of comparing half-split text.
    if (e == std::string::npos) return {};
    lines.push_back(bytes.substr(start, e - start));
    start = e + 2;
  }
  return lines;
}

// The smallest useful file: one CDP trace of 3 samples at `interval` microseconds.
std::string tinyfile(const std::string& name, unsigned char interval_lo = 0xD0, unsigned char interval_hi = 0x07) {
  // 240 bytes of header and 3 samples of 2 bytes make 246. Words are 16 bits, low byte first and
  // counted from 1, so word n starts at byte 2 * (n - 1): word 58 is at 114 and word 88 at 174.
  // The default interval D0 07 is 2000.
  std::string bytes(246, '\0');
  bytes[0] = 1;                                 // word 1: CDP gathers
  bytes[2] = 1;                                 // word 2: one trace
  bytes[114] = 3;                               // word 58: 3 samples
  bytes[116] = static_cast<char>(interval_lo);  // word 59
  bytes[117] = static_cast<char>(interval_hi);
  bytes[174] = 1;  // word 88: end of gather
  // FB FF in the two's complement form, low byte first, is -5. The third sample at byte 244 keeps
  // the zero of the initial fill.
  bytes[240] = 5;  // samples 5, -5, 0
  bytes[242] = '\xFB';
  bytes[243] = '\xFF';
  return tarnell::test::writetempfile(bytes, name);
}

}  // namespace

TEST(Render, HelpPrintsTheUsageAndBadArgumentsAreUsageErrors) {
  Result h = render({"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_NE(h.out.find("Usage: tarnell-render"), std::string::npos);
  // The list covers no file at all, an option without its value, values out of range or not
  // numbers, a search without "=", an unknown picture type, an unknown option and two data files.
  const std::vector<std::vector<std::string>> bad = {{},
                                                     {"--next"},
                                                     {"--next", "-1", "a.dat"},
                                                     {"--dpi", "0", "a.dat"},
                                                     {"--width", "wide", "a.dat"},
                                                     {"--search", "12", "a.dat"},
                                                     {"--out", "x.jpg", "a.dat"},
                                                     {"--bogus", "a.dat"},
                                                     {"a.dat", "b.dat"},
                                                     {"--previous", "x", "a.dat"}};
  for (const auto& args : bad) {
    Result r = render(args);
    // The empty argument list has no args[0] to name, so the failure text must test for it first.
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_NE(r.err.find("Usage: tarnell-render"), std::string::npos);
  }
}

TEST(Programs, EachSaysItsNameAndTheProjectsVersionAndDoesNothingElse) {
  for (const char* program : {"tarnell", "tarnell-render", "tarnell-synth"}) {
    SCOPED_TRACE(program);
    std::string cwd = tarnell::test::tempfolder();
    // The folder is passed in so that it can be inspected afterwards.
    Result r = run(program, {"--version"}, cwd);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(program) + " " + TARNELL_VERSION + "\n");
    EXPECT_EQ(r.err, "");
    // No settings file, no data: only the captured output is in the folder.
    size_t files = 0;
    // Adds 1 for a name that does not start with a dot, which leaves out the .stdout and .stderr
    // that run() puts there.
    for (const auto& e : std::filesystem::directory_iterator(cwd)) files += e.path().filename().string()[0] != '.';
    EXPECT_EQ(files, 0u);
  }
}

TEST(Render, ACdpFileIsOpenedPlottedAndWrittenAfterEveryPlot) {
  std::string data = synth({"--type", "cdp", "--gathers", "3", "--traces", "12", "--samples", "500"});
  std::string cwd = tarnell::test::tempfolder();
  Result r = render({"--out", cwd + "/gather.png", "--next", "2", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // No settings file: the desktop's message, answered.
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines[0], "[message] Tarnell: Can not find Tarnell.INI file!");
  std::vector<std::string> info = r.starting("[info] ");
  // Every plot prints six information lines, so the lines of plot k, counted from 0, start at 6 *
  // k and its gather label is at 6 * k + 3. Opening the file makes the first plot and --next 2
  // adds two.
  ASSERT_EQ(info.size(), 3u * 6);
  EXPECT_EQ(info[0], "[info] " + data);
  EXPECT_EQ(info[1], "[info]  500 Samples  2000 microsec/sample");
  EXPECT_EQ(info[2], "[info]  CDP Gather Data");
  EXPECT_EQ(info[3], "[info] 12 Traces in gather. CDP # 1001");
  EXPECT_EQ(info[4], "[info] ");
  EXPECT_EQ(info[5], "[info]  No History File");
  EXPECT_EQ(info[6 + 3], "[info] 12 Traces in gather. CDP # 1002");
  EXPECT_EQ(info[12 + 3], "[info] 12 Traces in gather. CDP # 1003");
  std::vector<std::string> pictures = r.starting("[picture] ");
  ASSERT_EQ(pictures.size(), 3u);
  // The first picture keeps the given name, and later ones get their plot number before the
  // extension, starting at 2.
  const char* names[] = {"/gather.png", "/gather-2.png", "/gather-3.png"};
  for (int k = 0; k < 3; ++k) {
    auto [w, h] = pngsize(cwd + names[k]);
    // No --width is given, so 1024 is the default width. The height is compared with the one the
    // program printed, since it is not fixed here.
    EXPECT_EQ(w, 1024) << names[k];
    EXPECT_GT(h, 500) << names[k];
    EXPECT_EQ(pictures[k], "[picture] 1024x" + std::to_string(h));
  }
}

// "sub/lnk/.." goes up from where the link points, as the system opens it.
TEST(Render, AFolderUpAfterALinkIsWhereTheLinkPoints) {
  // The temporary folder may itself lie behind a link. The program prints the resolved path, so
  // the expected one has to be resolved too.
  const std::string cwd = std::filesystem::canonical(tarnell::test::tempfolder()).string();
  std::filesystem::create_directories(cwd + "/sub");
  std::filesystem::create_directories(cwd + "/other/deep");
  // A relative link target counts from the folder that holds the link, so ../other/deep leads from
  // sub to other/deep.
  std::filesystem::create_directory_symlink("../other/deep", cwd + "/sub/lnk");
  // x.dat exists in other and not in sub. Folding "sub/lnk/.." as mere text would give sub/x.dat,
  // and the open would fail.
  std::filesystem::copy_file(tinyfile("x.dat"), cwd + "/other/x.dat");
  Result r = render({"sub/lnk/../x.dat"}, cwd);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> info = r.starting("[info] ");
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(info[0], "[info] " + cwd + "/other/x.dat");
}

// A line break in a file's name cannot make a line of its own.
TEST(Render, ANameWithALineBreakPrintsNoLineOfItsOwn) {
  const std::string cwd = tarnell::test::tempfolder();
  const std::string name = "d\n[message] Tarnell: fake.dat";
  std::filesystem::copy_file(tinyfile("x.dat"), cwd + "/" + name);
  // The name goes in twice: as the data file it shows up in the information lines, and as a
  // picture in a missing folder it shows up in the error text.
  Result r = render({"--out", "missing/" + name + ".png", name}, cwd);
  ASSERT_EQ(r.status, 1) << r.out << r.err;  // no folder for the picture: its name goes to standard error
  for (const std::string& line : r.lines) EXPECT_NE(line.rfind("[message] Tarnell: fake", 0), 0u) << line;
  // The line break is printed as a backslash and an n, which keeps the name on one line. at(0)
  // throws when there is no such line, so the test fails cleanly instead of reading past the end.
  EXPECT_EQ(r.starting("[info] ").at(0), "[info] " + cwd + "/d\\n[message] Tarnell: fake.dat");
  EXPECT_EQ(r.err.find("\n[message]"), std::string::npos) << r.err;
}

TEST(Render, ANextPastTheLastGatherRewindsWithTheEndOfFileMessage) {
  std::string data = synth({"--type", "cdp", "--gathers", "2", "--traces", "6", "--samples", "200"});
  Result r = render({"--next", "3", data});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.has("[message] Tarnell: End of file reached. / Rewinding file")) << r.out;
  auto info = r.starting("[info] ");
  ASSERT_EQ(info.size(), 4u * 6);
  EXPECT_EQ(info[18 + 3], "[info] 6 Traces in gather. CDP # 1001");  // after the rewind
}

TEST(Render, TheWidthAndBmpOutputFollowTheOptions) {
  std::string data = synth({"--type", "cdp", "--gathers", "1", "--traces", "10", "--samples", "300"});
  std::string cwd = tarnell::test::tempfolder();
  // The extension in capitals checks that the picture type is chosen without regard to case.
  Result r = render({"--width", "600", "--out", "pic.BMP", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.err;
  auto pictures = r.starting("[picture] ");
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].rfind("[picture] 600x", 0), 0u) << pictures[0];
  std::string bmp = readfile(cwd + "/pic.BMP");
  // The height field ends at byte 25, so 26 bytes cover all that le32 reads below.
  ASSERT_GE(bmp.size(), 26u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  auto le32 = [&](size_t o) {
    return static_cast<int>(static_cast<unsigned char>(bmp[o]) | (static_cast<unsigned char>(bmp[o + 1]) << 8) |
                            (static_cast<unsigned char>(bmp[o + 2]) << 16) |
                            (static_cast<unsigned char>(bmp[o + 3]) << 24));
  };
  // A BMP may store a negative height to say that its top row comes first, so the size is compared
  // without the sign.
  EXPECT_EQ(pictures[0], "[picture] " + std::to_string(le32(18)) + "x" + std::to_string(std::abs(le32(22))));
}

TEST(Render, ASearchPlotsTheGatherItFoundOrRewindsWhenNothingMatches) {
  std::string data = synth({"--type", "cdp", "--gathers", "4", "--traces", "6", "--samples", "200"});
  Result hit = render({"--search", "12=1003", data});
  // Word 12 holds the CDP number here. The file is plotted once on opening and once after the
  // search, which makes 12 information lines, the second label being at 6 + 3.
  ASSERT_EQ(hit.status, 0) << hit.err;
  auto info = hit.starting("[info] ");
  ASSERT_EQ(info.size(), 12u);
  EXPECT_EQ(info[3], "[info] 6 Traces in gather. CDP # 1001");
  EXPECT_EQ(info[9], "[info] 6 Traces in gather. CDP # 1003");

  Result miss = render({"--search", "12=7", data});
  ASSERT_EQ(miss.status, 0) << miss.err;
  EXPECT_TRUE(miss.has("[message] Tarnell: End of file reached. / Rewinding input file / Press SEARCH to continue"));
  // A failed search still plots again: the file is rewound and the second plot shows the first
  // gather, 1001.
  info = miss.starting("[info] ");
  ASSERT_EQ(info.size(), 12u);
  EXPECT_EQ(info[9], "[info] 6 Traces in gather. CDP # 1001");

  // Word numbers run from 1 to 120, so 121 is the first one past the end.
  Result refused = render({"--search", "121=5", data});
  EXPECT_TRUE(refused.has("[message] Tarnell Search Error: Header index value out of range. 0<x<121"));
}

TEST(Render, ASegyOrSuSearchNamesItsFieldAsWellAsItsWord) {
  // The field name is tried in capitals, small letters and mixed case. The CDP field takes bytes
  // 21 to 24 of the trace header, which are the 16-bit words 11 and 12, so a search on word 11
  // finds it too. An unknown name gets the same message as a word number out of range.
  struct Case {
    const char* file;
    std::vector<std::string> format;
    const char* search;
    const char* found;  // the searched gather's label, or the message
  } cases[] = {
      {"cdp.sgy", {"--format", "segy"}, "CDP=121003", "[info] 6 Traces in gather. CDP # 121003"},
      {"cdp.sgy", {"--format", "segy"}, "cdp=121002", "[info] 6 Traces in gather. CDP # 121002"},
      {"cdp.sgy", {"--format", "segy"}, "11=121003", "[info] 6 Traces in gather. CDP # 121003"},
      {"cdp.su", {"--format", "su"}, "Cdp=121003", "[info] 6 Traces in gather. CDP # 121003"},
      {"cdp.sgy",
       {"--format", "segy"},
       "nosuchfield=5",
       "[message] Tarnell Search Error: Header index value out of range. 0<x<121"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.search);
    // The offset moves the keys to 121001 and up. They exceed 65535, so a search that looked at
    // one 16-bit word could not match them.
    std::vector<std::string> args = {"--type",    "cdp", "--gathers",    "3",     "--traces", "6",
                                     "--samples", "100", "--key-offset", "120000"};
    args.insert(args.end(), c.format.begin(), c.format.end());
    std::string data = synth(args, c.file);
    Result r = render({"--search", c.search, data});
    // A refused search is reported as a message and does not fail the run, so status 0 holds for
    // the last case too.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has(c.found)) << r.out;
  }
  // In a native file a name is no header word.
  std::string native = synth({"--type", "cdp", "--gathers", "2", "--traces", "6", "--samples", "100"});
  EXPECT_TRUE(render({"--search", "cdp=1002", native})
                  .has("[message] Tarnell Search Error: Header index value out of range. 0<x<121"));
}

TEST(Render, AVelocityScanSwitchesToTheScrollingDisplayWithItsMessage) {
  std::string data = synth({"--type", "velscan", "--gathers", "2", "--traces", "10", "--samples", "300"});
  Result r = render({data});
  ASSERT_EQ(r.status, 0) << r.err;
  // The comparison is on the whole line, so the two blanks after ON are part of what is expected.
  EXPECT_TRUE(
      r.has("[message] Tarnell: CDP-STACKED DATA! Switching to scrolling window display mode / "
            "GRAPHICS-SAVE option ON  required for scrolling."));
  EXPECT_EQ(r.starting("[picture] ").size(), 1u);
}

TEST(Render, TheHistoryFileNamedInTheHeaderIsShownInTheInfo) {
  std::string data = synth({"--type", "cdp", "--gathers", "1", "--traces", "4", "--samples", "100", "--history"});
  Result r = render({data});
  ASSERT_EQ(r.status, 0) << r.err;
  // synth() names the file line.dat by default. The history takes that name with .hist added and
  // appears without a folder.
  EXPECT_TRUE(r.has("[info]  History File: line.dat.hist")) << r.out;
}

TEST(Render, TheSmallest246ByteFileOpensAsOneGatherOfOneTrace) {
  Result r = render({tinyfile("tiny.dat")});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto info = r.starting("[info] ");
  ASSERT_EQ(info.size(), 6u);
  EXPECT_EQ(info[1], "[info]  3 Samples  2000 microsec/sample");
  EXPECT_EQ(info[2], "[info]  CDP Gather Data");
  // tinyfile() leaves the CDP words at zero, so the label shows 0. "Traces" stays in the plural
  // even for one.
  EXPECT_EQ(info[3], "[info] 1 Traces in gather. CDP # 0");
  EXPECT_EQ(info[5], "[info]  No History File");
  EXPECT_EQ(r.starting("[picture] ").size(), 1u);
}

TEST(Render, RefusedAndMissingFilesEndWithStatusOneAndNoPicture) {
  // The arguments are the low and the high byte, so 1, 0 gives an interval of 1 microsecond in an
  // otherwise valid file. The refusal therefore comes from the interval alone.
  Result r = render({tinyfile("bad.dat", 1, 0)});  // interval 1
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.has("[message] Tarnell: This data appears to be corrupt. / Can not continue")) << r.out;
  EXPECT_TRUE(r.starting("[picture] ").empty());

  Result missing = render({tarnell::test::tempfolder() + "/none.dat"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(missing.has("[message] FILE ERROR: FILE NOT FOUND"));
  EXPECT_TRUE(missing.starting("[picture] ").empty());
}

TEST(Render, SaveIniWritesTheSettingsFileAsExitWouldEvenAfterARefusal) {
  std::string data = synth({"--type", "cdp", "--gathers", "1", "--traces", "4", "--samples", "500"});
  std::string cwd = tarnell::test::tempfolder();
  Result r = render({"--save-ini", "out.ini", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> l = inilines(readfile(cwd + "/out.ini"));
  ASSERT_EQ(l.size(), 22u);
  EXPECT_EQ(l[0], " 10  trace spacing divisor");
  EXPECT_EQ(l[1], " 0  output device  0=screen 1=printer ");
  // 500 samples of 2000 microseconds make 1,000,000 microseconds, which is 1000 milliseconds.
  EXPECT_EQ(l[8], " 1000  ending time of plot");  // the record length of the file
  EXPECT_EQ(l[9], folderof(data));
  EXPECT_EQ(l[13], " 5.208333  inches per second ");  // 1e6 / (2000 x 96)
  EXPECT_EQ(l[20], " 0  place holder no value ");     // the data file was closed

  Result refused = render({"--save-ini", "out.ini", tinyfile("bad.dat", 1, 0)}, cwd);
  EXPECT_EQ(refused.status, 1);
  l = inilines(readfile(cwd + "/out.ini"));
  ASSERT_EQ(l.size(), 22u);
  EXPECT_EQ(l[20], "-1  place holder no value ");
}

// The data file, closed before the settings are written, is still refused
// as their target, by any name and whichever output would replace it.
TEST(Render, NoOutputReplacesTheDataFileItRead) {
  struct Case {
    std::vector<std::string> synth;
    const char* name;
    const char* option;
    const char* target;  // the name the output is given, beside the data
  };
  // The targets reach the data file in three ways: by its own name, through a symbolic link and
  // through a hard link. Between them they try --save-ini, --out and --headers.
  const Case cases[] = {
      {{"--type", "cdp", "--gathers", "1", "--traces", "4", "--samples", "100"}, "d.dat", "--save-ini", "d.dat"},
      {{"--format", "segy", "--gathers", "1", "--traces", "4"}, "d.sgy", "--save-ini", "./link.ini"},
      {{"--type", "cdp", "--gathers", "1", "--traces", "4", "--samples", "100"}, "d.dat", "--out", "hard.png"},
      {{"--format", "su", "--gathers", "1", "--traces", "4"}, "d.su", "--headers", "d.su"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.target);
    const std::string data = synth(c.synth, c.name);
    // synth() made this folder for the one case, so the links below can be created under the same
    // names each time round.
    const std::string cwd = folderof(data);
    // The link holds the bare file name, which resolves beside the link itself, in cwd.
    ASSERT_EQ(::symlink(c.name, (cwd + "/link.ini").c_str()), 0);
    // A hard link is the same file under a second, equal name, so comparing resolved paths would
    // not reveal it. The .png ending makes it an acceptable name for --out.
    ASSERT_EQ(::link(data.c_str(), (cwd + "/hard.png").c_str()), 0);
    const std::string before = readfile(data);
    Result r = render({c.option, c.target, c.name}, cwd);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find(": That is a data file the program has opened."), std::string::npos) << r.err;
    // The status and the message alone would not show that the data survived, so the bytes are
    // compared as well.
    EXPECT_EQ(readfile(data), before);
  }
}

TEST(Render, TheSettingsFileNamedByIniIsReadWithTheDesktopsMessages) {
  std::string data = synth({"--type", "cdp", "--gathers", "1", "--traces", "4", "--samples", "500"});
  std::string cwd = tarnell::test::tempfolder();
  {
    // The braces end the stream's life before render() runs, so the text is flushed to the file by
    // the time the program reads it. The blank in the name also has to survive the command line.
    std::ofstream ini(cwd + "/my settings.ini", std::ios::binary);
    ini << " 5  trace spacing divisor\r\n 2  output device  0=screen 1=printer \r\n";
  }
  Result r = render({"--ini", "my settings.ini", "--save-ini", "again.ini", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.has("[message] Tarnell: Can not find Tarnell.INI file!"));
  // Device 2 is invalid. It is reported and replaced by 0, while the valid spacing of 5 from the
  // same file is kept, as the saved settings show below.
  EXPECT_TRUE(r.has("[message] Tarnell.ini Error: TARNELL.INI Has invalid output device type")) << r.out;
  std::vector<std::string> l = inilines(readfile(cwd + "/again.ini"));
  // The file read had two lines and the one written has all 22, so settings that were absent are
  // written too.
  ASSERT_EQ(l.size(), 22u);
  EXPECT_EQ(l[0], " 5  trace spacing divisor");
  EXPECT_EQ(l[1], " 0  output device  0=screen 1=printer ");
}

TEST(Render, AFileErrorIsAnsweredByGivingUpAndAnUnwritableOutputFails) {
  std::string data = synth({"--type", "cdp", "--gathers", "1", "--traces", "4", "--samples", "100"});
  std::string cwd = tarnell::test::tempfolder();
  Result r = render({"--save-ini", cwd + "/no/such/folder/x.ini", data}, cwd);
  EXPECT_EQ(r.status, 1);
  // Exactly one message means that the program gave up at the first error and did not try again.
  EXPECT_EQ(r.starting("[message] File Error: ").size(), 1u) << r.out;
  Result out = render({"--out", cwd + "/no/such/folder/x.png", data}, cwd);
  EXPECT_EQ(out.status, 1);
}

// A survey rendered as the README shows it: four renders at once in one
// folder, with xargs -P. Each picture is whole and the same as the picture of
// that file rendered alone; the folder's settings file is read by all and
// written by none; nothing else is left in the folder.
TEST(Render, FourRendersAtOnceInOneFolderEachWriteTheirOwnWholePicture) {
  std::string survey = tarnell::test::tempfolder();
  // Four kinds of data make four different pictures, so one render writing into another's file
  // would show up in the comparison.
  const std::vector<std::vector<std::string>> kinds = {{"--type", "cdp", "--gathers", "2", "--traces", "48"},
                                                       {"--type", "raw", "--gathers", "2", "--traces", "60"},
                                                       {"--type", "stack", "--traces", "400"},
                                                       {"--type", "velscan"}};
  std::vector<std::string> names;
  for (size_t i = 0; i < kinds.size(); ++i) {
    std::vector<std::string> a = kinds[i];
    names.push_back("line" + std::to_string(i + 1) + ".dat");
    a.insert(a.end(), {"-o", survey + "/" + names.back()});
    ASSERT_EQ(run("tarnell-synth", a).status, 0);
  }
  // The spacing of 6 differs from the 10 used without a settings file. A render that missed this
  // file would probably draw another picture than its reference.
  const std::string ini = " 6  trace spacing divisor\r\n 0  output device  0=screen 1=printer \r\n";
  { std::ofstream(survey + "/Tarnell.ini", std::ios::binary) << ini; }

  // Each file alone, in a folder of its own with the same settings.
  std::vector<std::string> alone;
  for (const std::string& name : names) {
    std::string own = tarnell::test::tempfolder();
    { std::ofstream(own + "/Tarnell.ini", std::ios::binary) << ini; }
    // The data is read from the survey folder by its full path, and the settings come from own,
    // where the program runs.
    Result r = render({"--out", own + "/" + name + ".png", survey + "/" + name}, own);
    ASSERT_EQ(r.status, 0) << r.err;
    alone.push_back(readfile(own + "/" + name + ".png"));
    // Makes sure that the reference is a real PNG. Otherwise two missing pictures would compare as
    // equal further down.
    ASSERT_GT(pngsize(own + "/" + name + ".png").first, 0);
  }

  // As the README has it: SEG-Y names too, of which this folder holds none.
  std::string line = "cd " + quote(survey) +
                     " && find . -maxdepth 1 -type f \\( -name '*.sgy' -o -name '*.SGY' -o -name '*.dat' \\) -print0 |"
                     " ASAN_OPTIONS=detect_leaks=0 xargs -0 -r -P 4 -I{} " +
                     quote(bin("tarnell-render")) + " --out {}.png {} >/dev/null 2>&1";
  // xargs ends with a status other than 0 when one of its commands fails, so this covers all four
  // renders. -P 4 matches the four files, -I{} gives each render one name, and -print0 with -0
  // keeps unusual names whole.
  ASSERT_EQ(std::system(line.c_str()), 0);

  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_TRUE(readfile(survey + "/" + names[i] + ".png") == alone[i]) << names[i] << " differs from its render alone";
  // Rendering must leave the shared settings file as it was, byte for byte, or the runs could
  // disturb one another.
  EXPECT_EQ(readfile(survey + "/Tarnell.ini"), ini);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(survey)) {
    std::string n = e.path().filename().string();
    // Names that belong here are the settings file, the capture files of run(), the data and one
    // picture for each data file. The rest is collected and fails the test.
    bool expected = n == "Tarnell.ini" || n == ".stdout" || n == ".stderr";
    for (const std::string& name : names) expected = expected || n == name || n == name + ".png";
    if (!expected) left.push_back(n);
  }
  // GoogleTest evaluates the streamed text on failure, so front() is not called on an empty list.
  EXPECT_TRUE(left.empty()) << "left in the folder: " << left.front();
}

TEST(Render, PreviousGivesBackThePicturesOfTheGathersBefore) {
  std::string data = synth({"--type", "cdp", "--gathers", "4", "--traces", "6", "--samples", "200"});
  std::string cwd = tarnell::test::tempfolder();
  Result r = render({"--next", "3", "--previous", "3", "--out", cwd + "/g.png", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto info = r.starting("[info] ");
  // One plot on opening, three for --next and three for --previous make seven, with six lines
  // each.
  ASSERT_EQ(info.size(), 7u * 6);
  const char* cdps[] = {"1001", "1002", "1003", "1004", "1003", "1002", "1001"};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(info[6 * k + 3], std::string("[info] 6 Traces in gather. CDP # ") + cdps[k]);
  // Plot 5 is gather 1003 on the way back and plot 3 the same gather on the way out. Likewise
  // plots 7 and 1 are both 1001, and the files must match byte for byte.
  EXPECT_EQ(readfile(cwd + "/g-5.png"), readfile(cwd + "/g-3.png"));
  EXPECT_EQ(readfile(cwd + "/g-7.png"), readfile(cwd + "/g.png"));
}

TEST(Render, ACommandThatIsOffSaysSoAndWritesNoPicture) {
  std::string cwd = tarnell::test::tempfolder();
  std::string gathers = synth({"--type", "cdp", "--gathers", "3", "--traces", "6", "--samples", "200"});
  std::string stack = synth({"--type", "stack", "--traces", "300", "--samples", "200"});
  // In the first case the plots are 1001, 1002 and 1001 again. One of the three Previous steps
  // ran, hence 3 pictures and "2 of 3 not run". In the second case no step can run, which leaves
  // the opening plot.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    size_t pictures;     // pictures written, "[picture]" lines printed
    const char* saying;  // the start of the "[nothing]" line
  } cases[] = {
      {"Previous past the first gather",
       {"--next", "1", "--previous", "3", gathers},
       3,
       "[nothing] Previous Gather: the first gather is on display (2 of 3 not run)"},
      {"Previous at the first gather",
       {"--previous", "1", gathers},
       1,
       "[nothing] Previous Gather: the first gather is on display (1 of 1 not run)"},
      {"Fit in a scrolling display", {"--fit", stack}, 1, "[nothing] Fit Gather to Window is off"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The position in the table becomes the file name, so cases that share cwd do not see each
    // other's pictures.
    const std::string out = cwd + "/" + std::to_string(&c - cases) + ".png";
    std::vector<std::string> args = {"--out", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Result r = render(args, cwd);
    // A command that is off counts as no error: the run says so in one line and still ends with 0.
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.starting("[picture] ").size(), c.pictures);
    const auto said = r.starting("[nothing] ");
    ASSERT_EQ(said.size(), 1u) << r.out;
    EXPECT_EQ(said[0].rfind(c.saying, 0), 0u) << said[0];
    const std::string stem = out.substr(0, out.size() - 4);
    // A single picture keeps the plain name and the last of three ends in -3. The next number must
    // be absent, which shows that the command that was off wrote nothing.
    EXPECT_TRUE(std::filesystem::exists(stem + (c.pictures > 1 ? "-" + std::to_string(c.pictures) : "") + ".png"));
    EXPECT_FALSE(std::filesystem::exists(stem + "-" + std::to_string(c.pictures + 1) + ".png"));
  }
}

TEST(Render, FitSetsTheSpacingThatShowsTheWholeGatherAndSavesIt) {
  std::string data = synth({"--type", "cdp", "--gathers", "1", "--traces", "120", "--samples", "200"});
  std::string cwd = tarnell::test::tempfolder();
  Result r = render({"--width", "600", "--fit", "--save-ini", cwd + "/saved.ini", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // Two pictures: the plot on opening and the one drawn again with the fitted spacing.
  EXPECT_EQ(r.starting("[picture] 600x").size(), 2u);
  auto info = r.starting("[info] ");
  ASSERT_EQ(info.size(), 2u * 6);
  EXPECT_EQ(info[6 + 3], "[info] 120 Traces in gather. CDP # 1001");
  std::vector<std::string> ini = inilines(readfile(cwd + "/saved.ini"));
  ASSERT_EQ(ini.size(), 22u);
  // atof skips the leading blank and stops at the words behind the number.
  const double spacing = std::atof(ini[0].c_str());
  // 120 traces have 119 gaps. Their total must lie between 500 and 550 of the 600 pixels, a
  // spacing of about 4.2 to 4.6, so the gather fits without wasting the width.
  EXPECT_LT(spacing * 119, 600 - 50);  // with the time labels on both sides
  EXPECT_GT(spacing * 119, 600 - 100);
}

TEST(Render, SegyAndSuFilesOfEveryKindPlotSearchAndBatchPrintAsNativeOnesDo) {
  struct Case {
    std::vector<std::string> synth;
    const char* name;
    const char* format;   // the File Information line naming the format
    const char* gathers;  // the closing label's words before the key; empty: stacked
    const char* word;     // the gather key's header word
    int64_t key;          // the first gather's key
  };
  const Case cases[] = {
      {{"--format", "segy"}, "rev1.sgy", " SEG-Y rev 1, IBM float, big-endian", "Traces in gather. CDP # ", "12", 1001},
      {{"--format", "segy", "--revision", "0", "--segy-format", "2", "--ascii", "--type", "raw"},
       "rev0.segy",
       " SEG-Y rev 0, 32-bit integer, big-endian",
       "Traces in shot. File # ",
       "6",
       101},
      {{"--format", "segy", "--revision", "2", "--little-endian", "--segy-format", "3", "--extended-headers", "2",
        "--fixed-length", "--key-offset", "120000"},
       "rev2.sgy",
       " SEG-Y rev 2, 16-bit integer, little-endian",
       "Traces in gather. CDP # ",
       "12",
       121001},
      {{"--format", "segy", "--revision", "2", "--segy-format", "5", "--extended-headers", "-1", "--extended-interval",
        "--no-trace-counts", "--sorting", "0"},
       "stanza.sgy",
       " SEG-Y rev 2, IEEE float, big-endian",
       "Traces in gather. CDP # ",
       "12",
       1001},
      {{"--format", "segy", "--segy-format", "8", "--type", "stack", "--traces", "40"},
       "stack.sgy",
       " SEG-Y rev 1, 8-bit integer, big-endian",
       "",
       "12",
       0},
      {{"--format", "su", "--little-endian", "--key-offset", "120000"},
       "le.su",
       " SU, IEEE float, little-endian",
       "Traces in gather. CDP # ",
       "12",
       121001},
      {{"--format", "su", "--type", "raw"},
       "be.su",
       " SU, IEEE float, big-endian",
       "Traces in shot. File # ",
       "6",
       101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.synth;
    // These follow the case's own options. The number of traces is added separately, since the
    // stacked case brings its own.
    for (const char* a : {"--gathers", "3", "--samples", "200"}) args.push_back(a);
    if (std::string(c.gathers).empty() == false) args.insert(args.end(), {"--traces", "8"});
    const std::string data = synth(args, c.name);
    const std::string second = std::to_string(c.key + 1);
    // The search runs before the Next steps although it comes later on the command line. With the
    // first key 1001 the plots are therefore 1001, 1002 and 1003.
    Result r = render({"--next", "1", "--search", std::string(c.word) + "=" + second, data});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string& l : r.starting("[message] ")) EXPECT_EQ(l.find("corrupt"), std::string::npos) << l;
    EXPECT_TRUE(r.has("[info] " + std::string(c.format))) << r.out;
    // A stacked file has no label for each gather to compare, so its case ends here, before the
    // batch print.
    if (std::string(c.gathers).empty()) continue;
    std::vector<std::string> closing;
    for (const std::string& l : r.starting("[info] 8 Traces")) closing.push_back(l);
    const std::string label = std::string("[info] 8 ") + c.gathers;
    // The whole list is compared, so an extra, missing or misplaced plot fails as well as a wrong
    // key.
    EXPECT_EQ(closing, (std::vector<std::string>{label + std::to_string(c.key), label + second,
                                                 label + std::to_string(c.key + 2)}))
        << "the first gather, the search's find, Next";

    const std::string cwd = tarnell::test::tempfolder();
    Result b = render({"--batch-print", "all.pdf", "--history", data}, cwd);
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    const std::string pdf = readfile(cwd + "/all.pdf");
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    // SU files name no history: the batch prints none and asks nothing.
    EXPECT_TRUE(b.starting("[message] File Error").empty());
  }
}

// The pixels of a 24-bit BMP as 0xRRGGBB, bottom row first.
static std::vector<uint32_t> bmppixels(const std::string& path) {
  std::string b = readfile(path);
  std::vector<uint32_t> px;
  if (b.size() < 54) return px;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
  };
  // The height is taken as unsigned and the rows stay in file order. That is enough for counting
  // colours and for comparing pictures made by the same program.
  const uint32_t offset = u32(10), w = u32(18), h = u32(22);
  // Rounds the row up to a multiple of 4 bytes: for w = 5, (15 + 3) / 4 * 4 is 16.
  const size_t stride = (w * 3 + 3) / 4 * 4;
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      size_t at = offset + y * stride + x * 3;
      // On a short file the pixels read so far are returned. The check covers all three bytes of
      // the pixel, and it also ends the loops if the header claims more rows than there are.
      if (at + 2 >= b.size()) return px;
      px.push_back(static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
                   static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16);
    }
  return px;
}

TEST(Render, TheDisplayAndColourMapOptionsChooseThePicturesColours) {
  std::string data = synth({"--type", "cdp", "--gathers", "1", "--traces", "12", "--samples", "300"});
  std::string cwd = tarnell::test::tempfolder();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool coloured, grey;  // many pixels in colour; many in mid grey
  };
  // The last case sets a map without a density display and expects neither colour nor much grey,
  // since the map has no effect on wiggles.
  const Case cases[] = {
      {"area", {"--display", "area"}, false, false},
      {"grey density", {"--display", "density"}, false, true},
      {"blue-white-red density", {"--display", "density", "--colormap", "bwr"}, true, false},
      {"viridis density", {"--display", "density", "--colormap", "viridis"}, true, false},
      {"seismic density", {"--display", "density", "--colormap", "seismic"}, true, false},
      {"the map alone draws wiggles", {"--colormap", "bwr"}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // All cases write the same p.bmp. Its pixels are read before the next round overwrites it, and
    // the status check catches a run that failed to write.
    args.insert(args.end(), {"--out", cwd + "/p.bmp", data});
    Result r = render(args, cwd);
    ASSERT_EQ(r.status, 0) << r.err;
    auto px = bmppixels(cwd + "/p.bmp");
    ASSERT_FALSE(px.empty());
    // Colours other than greys: the blue-white-red map; mid grey: the zero of the grey map.
    auto coloured = [](uint32_t p) { return (p >> 16) != (p & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF); };
    // A pixel counts as coloured when red or green differs from blue. Both counts are held against
    // a limit, so a few stray pixels do not decide the outcome.
    EXPECT_EQ(std::count_if(px.begin(), px.end(), coloured) > 1000, c.coloured);
    EXPECT_EQ(std::count(px.begin(), px.end(), 0x7F7F7Fu) > 5000, c.grey);
  }
  // Each pair has a known option with a value that is unknown, out of range or not a number, and
  // must end as a usage error.
  for (const auto& bad : std::vector<std::vector<std::string>>{{"--display", "colour"},
                                                               {"--colormap", "jet"},
                                                               {"--agc", "0"},
                                                               {"--tpow", "5"},
                                                               {"--pclip", "101"},
                                                               {"--pclip", "x"}}) {
    std::vector<std::string> args = bad;
    args.push_back(data);
    EXPECT_EQ(render(args, cwd).status, 2) << bad[1];
  }
}

TEST(Render, OverlayColourBarProcessingAndSpectrumOptions) {
  std::string data = synth({"--type", "cdp", "--gathers", "2", "--traces", "12", "--samples", "300"});
  std::string cwd = tarnell::test::tempfolder();
  // Takes the arguments by value in order to append to them. Each call overwrites p.bmp and
  // returns its pixels, so the results can be kept side by side.
  auto picture = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"--out", cwd + "/p.bmp", data});
    Result r = render(args, cwd);
    EXPECT_EQ(r.status, 0) << r.err;
    return bmppixels(cwd + "/p.bmp");
  };
  const auto density = picture({"--display", "density", "--colormap", "bwr"});
  const auto overlay = picture({"--display", "overlay", "--colormap", "bwr"});
  const auto bar = picture({"--display", "density", "--colormap", "bwr", "--colorbar"});
  const auto agc = picture({"--display", "density", "--colormap", "bwr", "--agc", "100", "--pclip", "98"});
  // The counts below compare the two pictures, which makes sense when they have the same number of
  // pixels.
  ASSERT_EQ(density.size(), overlay.size());
  // The wiggles over the colours are black where density alone has colour;
  // the bar adds pure red and blue at the picture's right edge; AGC changes the colours.
  const auto black = [](const std::vector<uint32_t>& px) { return std::count(px.begin(), px.end(), 0u); };
  // Density may contain some black of its own, such as the labels, so the wiggles must add at
  // least 500 pixels to that.
  EXPECT_GT(black(overlay), black(density) + 500);
  EXPECT_NE(bar, density);
  EXPECT_NE(agc, density);
  // The spectrum: one file per plot, a header row and one line a frequency up to Nyquist.
  Result r = render({"--spectrum", cwd + "/s.csv", "--next", "1", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"/s.csv", "/s-2.csv"}) {
    const std::string csv = readfile(cwd + name);
    // After the title row the first frequency must be 0. The second plot gets -2 in its file name,
    // as pictures do.
    EXPECT_EQ(csv.rfind("Frequency (Hz),Average amplitude (dB)\n0,", 0), 0u) << name;
    // A transform as long as the 300 samples has 151 frequencies from 0 to Nyquist, well above the
    // limit.
    EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 100) << name;
  }
}

TEST(Render, HeadersWritesTheTableOfEveryPlot) {
  std::string data = synth({"--type", "cdp", "--gathers", "2", "--traces", "5", "--samples", "100"});
  std::string cwd = tarnell::test::tempfolder();
  Result r = render({"--headers", cwd + "/h.csv", "--next", "1", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* name : {"/h.csv", "/h-2.csv"}) {
    std::string csv = readfile(cwd + name);
    // One title row and five traces make six line ends, so the last row has to end with one too.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6) << name;
    EXPECT_EQ(csv.rfind("Trace,1 Data type,", 0), 0u) << name;
  }
  // The row of trace 1 starts with its number and then word 1, the data type, which is 1 for CDP
  // gathers.
  EXPECT_NE(readfile(cwd + "/h-2.csv").find("\n1,1,"), std::string::npos);
  // A table that cannot be written fails the run.
  EXPECT_EQ(render({"--headers", cwd + "/missing/h.csv", data}, cwd).status, 1);

  // A little-endian SEG-Y file's table: its standard fields, CDP whole past 16 bits.
  data = synth({"--format", "segy", "--revision", "2", "--little-endian", "--key-offset", "120000", "--gathers", "2",
                "--traces", "5", "--samples", "100"},
               "le.sgy");
  r = render({"--headers", cwd + "/s.csv", data}, cwd);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string csv = readfile(cwd + "/s.csv");
  EXPECT_EQ(csv.rfind("Trace,Trace sequence number within line (1-4),Trace sequence number within file (5-8),"
                      "Original field record number (9-12),Trace number within field record (13-16),"
                      "Energy source point number (17-20),Ensemble (CDP) number (21-24),",
                      0),
            0u)
      << csv.substr(0, 200);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6);
  // The line break before "2," ties the match to the start of a row, so a 2 inside another row
  // cannot be taken for trace 2.
  const size_t second = csv.find("\n2,");
  ASSERT_NE(second, std::string::npos);
  std::vector<std::string> cells;
  // Cuts out the row between its two line ends: from just after the first, for a length that stops
  // short of the next.
  std::stringstream line(csv.substr(second + 1, csv.find('\n', second + 1) - second - 1));
  for (std::string cell; std::getline(line, cell, ',');) cells.push_back(cell);
  // The trace's number and 91 header fields. The count also guards the two indexes below.
  ASSERT_EQ(cells.size(), 92u);
  // Column 0 is the trace number, which puts the CDP field in column 6 of the title row checked
  // above. Cut to 16 bits, 121001 would read 55465, so the full value shows that all four bytes
  // were used.
  EXPECT_EQ(cells[6], "121001");
  // Column 7 follows the CDP number and holds the trace's number within its gather, which is 2 for
  // the second row.
  EXPECT_EQ(cells[7], "2");
}
