// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "data/history.h"
#include "gathers.h"

using namespace tarnell;

namespace {

// Lines "line 1", "line 2", ... (6 characters and more: 36 pixels and more).
std::string historytext(int lines) {
  std::string s;
  for (int i = 1; i <= lines; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

// A data file opened in a folder of its own, with a history file beside it,
// and a picture of the given size. With the fixed metrics (6 x 13 pixels) a
// column of a picture 100 high holds 7 lines.
struct HistoryFixture : test::ViewerFixture {
  std::string folder;
  HistoryFixture(int lines, int width, int height = 100) {
    std::string data = openbytes(test::gatherfile(1, 1));
    folder = std::filesystem::path(data).parent_path().string();
    // A negative count writes no file, so the name set below points at nothing.
    if (lines >= 0) writefile("line1.his", historytext(lines));
    v.file.histname = "line1.his";
    v.picture1.setWidth(width);
    v.picture1.setHeight(height);
  }
  void writefile(const std::string& name, const std::string& text) {
    // Creates the folders in the name, such as "hist" in "hist/line1.his"; binary mode below keeps
    // the CR LF breaks as given.
    std::filesystem::create_directories(std::filesystem::path(folder + "/" + name).parent_path());
    FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // Runs View History once; what it drew.
  std::vector<test::FixedTextEngine::Draw> page() {
    // Cleared first, so the result holds the draws of this click and not those of earlier pages.
    p.text.draws.clear();
    opthist(v);
    return p.text.draws;
  }
};

}  // namespace

TEST(History, WithoutAHistoryNameItSaysSo) {
  test::ViewerFixture f;
  // gatherfile gets no extra words here, so the headers name no history file.
  f.openbytes(test::gatherfile(1, 1));
  opthist(f.v);
  ASSERT_EQ(f.p.boxes.size(), 1u);
  EXPECT_EQ(f.p.boxes[0].text, "I'm Sorry there is no history file associated with this data set.");
  EXPECT_EQ(f.p.boxes[0].icon, Icon::Information);
  EXPECT_EQ(f.p.boxes[0].title, "Tarnell-No History Available");
  EXPECT_FALSE(f.v.hist.histopen);
}

TEST(History, ThreeLinesMakeOneColumnAndTheFileClosesAtOnce) {
  HistoryFixture f(3, 400);
  auto draws = f.page();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].text, "line 1");
  EXPECT_EQ(draws[0].x, 1);
  EXPECT_EQ(draws[0].y, 1);
  // The lines step by the 13-pixel text height: 1, 14, 27.
  EXPECT_EQ(draws[1].y, 14);
  EXPECT_EQ(draws[2].y, 27);
  EXPECT_FALSE(f.v.hist.histopen);
  EXPECT_EQ(f.v.ui.opthistcaption, "View History");
  EXPECT_TRUE(f.v.files.open.empty());
  EXPECT_FALSE(f.p.busy);
}

TEST(History, ALongerFileFillsColumnsLeftToRightOnOnePage) {
  HistoryFixture f(20, 400);
  auto draws = f.page();
  ASSERT_EQ(draws.size(), 20u);
  // Columns of 7 lines; each begins 10 pixels right of the widest line so far.
  EXPECT_EQ(draws[6].x, 1);
  EXPECT_EQ(draws[6].y, 1 + 6 * 13);
  EXPECT_EQ(draws[7].x, 1 + 36 + 10);
  EXPECT_EQ(draws[7].y, 1);
  EXPECT_EQ(draws[10].text, "line 11");
  EXPECT_EQ(draws[14].x, 47 + 42 + 10);  // "line 10" is the widest after the second column
  EXPECT_FALSE(f.v.hist.histopen);
  EXPECT_EQ(f.v.ui.opthistcaption, "View History");
}

TEST(History, AFileLongerThanAPageIsPagedWithTheCaptionChanging) {
  HistoryFixture f(30, 150);
  // Page 1: two columns (x = 1, 47); a third at 99 would end at 99 + 42 + 10 >= 150.
  auto p1 = f.page();
  ASSERT_EQ(p1.size(), 14u);
  EXPECT_EQ(p1.back().text, "line 14");
  EXPECT_TRUE(f.v.hist.histopen);
  EXPECT_EQ(f.v.ui.opthistcaption, "View More History");
  auto p2 = f.page();
  ASSERT_EQ(p2.size(), 14u);
  EXPECT_EQ(p2.front().text, "line 15");
  EXPECT_EQ(p2.front().x, 1);
  EXPECT_EQ(p2.front().y, 1);
  EXPECT_EQ(f.v.ui.opthistcaption, "View More History");
  auto p3 = f.page();
  ASSERT_EQ(p3.size(), 2u);
  EXPECT_EQ(p3.back().text, "line 30");
  EXPECT_FALSE(f.v.hist.histopen);
  EXPECT_EQ(f.v.ui.opthistcaption, "View History");
  // The next click starts again from the first line.
  auto again = f.page();
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(again.front().text, "line 1");
}

TEST(History, ABatchWhosePrintCannotOpenADocumentEndsAfterTheFirstPageWithTheFileClosed) {
  HistoryFixture f(30, 150);
  f.v.settings.outdevice = 1;
  f.v.batch.batchflag = true;
  f.p.memprinter.failstart = true;
  auto p1 = f.page();
  EXPECT_EQ(p1.size(), 14u);
  // After 14 of 30 lines the file would otherwise stay open for the next click, as in the paging
  // test; the failed print ends the batch and drops the 16 lines left.
  EXPECT_FALSE(f.v.batch.batchflag);
  EXPECT_FALSE(f.v.hist.histopen);
  EXPECT_EQ(f.v.ui.opthistcaption, "View History");
}

TEST(History, AMissingFileShowsTheFileErrorThenAsksForAnotherName) {
  HistoryFixture f(-1, 400);
  f.writefile("other.his", historytext(2));
  // The answer must be queued before page(), since the error box and the prompt both come up
  // inside that one call, which then stores the new name and draws its lines.
  f.p.inputs.push_back(std::string("other.his"));
  auto draws = f.page();
  ASSERT_GE(f.p.boxes.size(), 1u);
  EXPECT_EQ(f.p.boxes[0].text, "That file name is not found.");
  EXPECT_EQ(f.p.boxes[0].title, "File Error");
  ASSERT_EQ(f.p.inputprompts.size(), 1u);
  EXPECT_EQ(f.p.inputprompts[0],
            "Unable to find line1.his\r\nPlease enter the path and name of the history file to display.");
  EXPECT_EQ(f.v.file.histname, "other.his");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].text, "line 1");
}

TEST(History, AnEmptyAnswerOrCancelEndsWithTheHistoryClosed) {
  // An empty text and a cancelled prompt, which is an empty optional, end alike: nothing is drawn,
  // the old name is kept and there is no second prompt.
  for (std::optional<std::string> answer : {std::optional<std::string>(""), std::optional<std::string>()}) {
    HistoryFixture f(-1, 400);
    f.p.inputs.push_back(answer);
    EXPECT_TRUE(f.page().empty());
    EXPECT_FALSE(f.v.hist.histopen);
    EXPECT_EQ(f.v.file.histname, "line1.his");
    EXPECT_EQ(f.p.inputprompts.size(), 1u);
  }
}

TEST(History, ABackslashInTheNameIsAFolderSeparatorBelowTheDataFilesFolder) {
  HistoryFixture f(-1, 400);
  f.writefile("hist/line1.his", historytext(1));
  f.v.file.histname = "hist\\line1.his";
  auto draws = f.page();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(f.p.boxes.empty());
  // A relative name is joined to the data file's folder, an absolute one is used as it stands, and
  // a data file without a folder adds nothing.
  EXPECT_EQ(historypath("C\\d.his", "/data/a.dat"), "/data/C/d.his");
  EXPECT_EQ(historypath("/abs/d.his", "/data/a.dat"), "/abs/d.his");
  EXPECT_EQ(historypath("d.his", "a.dat"), "d.his");
}
