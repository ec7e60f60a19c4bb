// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/qt/headless.h"

using namespace tarnell;
using qt::HeadlessPlatform;

// Checks how the platform without a screen stands in for dialogs: a message box becomes one line
// of text and is answered by fixed rules, and the open dialog hands out a data file named in
// advance. messageline and answerfor need no instance. messageBox does, because it also remembers
// the previous box to notice a file error that repeats.
TEST(Headless, AMessageBoxIsOneLineWithItsTitleAndItsLineBreaksShownAsSlashes) {
  EXPECT_EQ(HeadlessPlatform::messageline({"End of file reached.\r\nRewinding file", Buttons::OK, Icon::None, ""}),
            "[message] Tarnell: End of file reached. / Rewinding file");
  // The closing line break is dropped instead of leaving a trailing slash, and an empty title
  // falls back to the program's name.
  EXPECT_EQ(HeadlessPlatform::messageline({"Can not find Tarnell.INI file!\r\n", Buttons::OK, Icon::None, ""}),
            "[message] Tarnell: Can not find Tarnell.INI file!");
  // The blank line in the middle stays as an empty piece between two slashes, hence the two
  // spaces.
  EXPECT_EQ(HeadlessPlatform::messageline({"a\r\n\r\nb\r\n", Buttons::OK, Icon::None, "File Message"}),
            "[message] File Message: a /  / b");
}

// A name's control characters are escaped, so that no name can start a line;
// the message's own CR LF still joins its lines with " / ".
TEST(Headless, ControlCharactersFromANameAreEscapedAndTheMessagesOwnLinesStayJoined) {
  struct Case {
    std::string name, shown;
  } cases[] = {
      {"d\n[message] Tarnell: fake.dat", "d\\n[message] Tarnell: fake.dat"},
      {"a\rb\tc", "a\\rb\\tc"},
      {"esc\x1b[2J\x7f", "esc\\x1B[2J\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xC3\xA9 \xE9", "caf\xC3\xA9 \xE9"},  // bytes above 127 stay
  };
  for (const Case& c : cases) {
    // The name stands inside a message with a line break of its own. Only the CR LF pair joins
    // lines; a lone CR or LF from the name is escaped. Backslashes are doubled so that an escape
    // can't be mistaken for a name's own text.
    EXPECT_EQ(HeadlessPlatform::messageline({"That file " + c.name + "\r\nis gone.", Buttons::OK, Icon::None, ""}),
              "[message] Tarnell: That file " + c.shown + " / is gone.")
        << c.name;
    EXPECT_EQ(qt::escapecontrols(c.name), c.shown);
  }
}

TEST(Headless, BoxesAreAnsweredWithTheirFirstButtonAndFileErrorsByGivingUp) {
  // The title chooses the rule: YesNoCancel gives Yes under a plot error but Cancel under "File
  // Error". Giving up means Cancel where there is one, otherwise No, and OK if nothing else is
  // offered.
  struct Case {
    Buttons buttons;
    const char* title;
    Answer answer;
  } cases[] = {
      {Buttons::OK, "", Answer::OK},
      {Buttons::OKCancel, "Image too tall", Answer::OK},
      {Buttons::YesNoCancel, "TARNELL RUNTIME PLOT ERROR", Answer::Yes},
      {Buttons::RetryCancel, "Tarnell - View Window too big.", Answer::Retry},
      {Buttons::OKCancel, "File Error", Answer::Cancel},
      {Buttons::YesNo, "File Error", Answer::No},
      {Buttons::YesNoCancel, "File Error", Answer::Cancel},
      {Buttons::OK, "File Error", Answer::OK},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeadlessPlatform::answerfor({"x", c.buttons, Icon::None, c.title}), c.answer) << c.title;
}

TEST(Headless, AnOkOnlyFileErrorThatComesStraightBackEndsTheRunWithStatusOne) {
  HeadlessPlatform p(stdout, 96, "");
  MessageBoxSpec box{"Can't open the file for that type of access", Buttons::OK, Icon::Exclamation, "File Error"};
  EXPECT_EQ(p.messageBox(box), Answer::OK);
  // A different box in between makes the platform forget the file error, so its next showing
  // counts as the first again.
  EXPECT_EQ(p.messageBox({"other", Buttons::OK, Icon::None, ""}), Answer::OK);
  EXPECT_EQ(p.messageBox(box), Answer::OK);  // not straight back: answered again
  // Now the same box follows itself directly. The death test runs this call in a child process, so
  // the exit doesn't end the test run, and matches the text against what the child writes to
  // stderr.
  EXPECT_EXIT(p.messageBox(box), ::testing::ExitedWithCode(1), "same file error");
}

TEST(Headless, TheOpenDialogChoosesTheDataFileOnceWithItsFolder) {
  HeadlessPlatform p(stdout, 120, "/data/lines/a.dat");
  FileDialogResult r = p.openFileDialog({});
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(r.path, "/data/lines/a.dat");
  EXPECT_EQ(r.currentdir, "/data/lines");
  // The file is given out once; a second request is cancelled, so a caller that keeps asking
  // doesn't get the same file for ever.
  EXPECT_TRUE(p.openFileDialog({}).cancelled);
  // The resolution is the one passed to the constructor, while the screen width below was not
  // passed in.
  EXPECT_EQ(p.screenMetrics().logpixelsy, 120);
  EXPECT_EQ(p.screenMetrics().horzres, 1920);
  EXPECT_EQ(p.systemColor(5), 0xFFFFFFFFu);
  EXPECT_EQ(p.systemColor(8), 0xFF000000u);
}
