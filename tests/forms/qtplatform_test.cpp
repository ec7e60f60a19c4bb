// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qtplatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "data/opencmd.h"
#include "library/picture.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;

namespace {

// Runs `answer` on the next modal window once it is up.
template <class W>
void whenModal(std::function<void(W*)> answer) {
  // Called before the blocking dialog call, so the answer runs inside that dialog's own event
  // loop. The function is captured by value because whenModal has returned by then.
  QTimer::singleShot(0, [answer] {
    W* w = nullptr;
    // Waits up to 200 x 10 ms, two seconds. qWait keeps events running so the window can still
    // come up, and a modal window of another type counts as not there yet.
    for (int i = 0; i < 200 && !w; ++i) {
      w = qobject_cast<W*>(QApplication::activeModalWidget());
      if (!w) QTest::qWait(10);
    }
    ASSERT_NE(w, nullptr);
    answer(w);
  });
}

TEST(QtPlatform, MessageBoxesHaveTheExactButtonsIconsAndTitles) {
  qt::QtPlatform p;
  using M = QMessageBox;
  // One row per button set: what the program asks for, what Qt must show, the button to press and
  // the answer expected back. The pressed button varies so that several answers are covered.
  struct {
    Buttons buttons;
    Icon icon;
    M::StandardButtons qtbuttons;
    M::Icon qticon;
    M::StandardButton press;
    Answer answer;
  } rows[] = {
      {Buttons::OK, Icon::None, M::Ok, M::NoIcon, M::Ok, Answer::OK},
      {Buttons::OKCancel, Icon::Information, M::Ok | M::Cancel, M::Information, M::Cancel, Answer::Cancel},
      {Buttons::YesNo, Icon::Question, M::Yes | M::No, M::Question, M::No, Answer::No},
      {Buttons::YesNoCancel, Icon::Question, M::Yes | M::No | M::Cancel, M::Question, M::Yes, Answer::Yes},
      {Buttons::RetryCancel, Icon::Critical, M::Retry | M::Cancel, M::Critical, M::Retry, Answer::Retry},
      {Buttons::AbortRetryIgnore, Icon::Exclamation, M::Abort | M::Retry | M::Ignore, M::Warning, M::Ignore,
       Answer::Ignore},
  };
  for (auto& r : rows) {
    M::StandardButtons seenbuttons;
    M::Icon seenicon = M::NoIcon;
    QString title, text;
    Qt::TextFormat format = Qt::AutoText;
    whenModal<QMessageBox>([&](QMessageBox* m) {
      format = m->textFormat();
      seenbuttons = m->standardButtons();
      seenicon = m->icon();
      title = m->windowTitle();
      text = m->text();
      m->button(r.press)->click();
    });
    // The text holds a CR LF pair and a Latin-1 byte, which must come out as one line feed and one
    // character. The empty title must become the program's name.
    Answer a = p.messageBox({"first line\r\nsecond \xE9", r.buttons, r.icon, ""});
    EXPECT_EQ(a, r.answer);
    EXPECT_EQ(seenbuttons, r.qtbuttons);
    EXPECT_EQ(seenicon, r.qticon);
    EXPECT_EQ(title, "Tarnell");
    EXPECT_EQ(text, QString::fromUtf8("first line\nsecond \u00E9"));
    EXPECT_EQ(format, Qt::PlainText) << "a path with \"<\" would read as markup";
  }
  QString title;
  whenModal<QMessageBox>([&](QMessageBox* m) {
    title = m->windowTitle();
    m->button(QMessageBox::Ok)->click();
  });
  // A title that is given is shown as it is, with no program name put in.
  p.messageBox({"x", Buttons::OK, Icon::None, "File Error"});
  EXPECT_EQ(title, "File Error");
}

TEST(QtPlatform, TextsAreLatin1UnlessTheyAreUtf8Paths) {
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // c and e of "ce" would become part of the number.
  EXPECT_EQ(qt::fromProgramText("Tr\xE6"
                                "ce 7\r\nnext"),
            QString::fromUtf8("Tr\u00E6ce 7\nnext"));
  // C3 A6 is the UTF-8 form of a single letter. Read as Latin-1 it would show as two.
  EXPECT_EQ(qt::fromProgramText("TARNELL - /data/l\xC3\xA6ngde.dat"),
            QString::fromUtf8("TARNELL - /data/l\u00E6ngde.dat"));
  // The way back turns a line feed into CR LF and the accented letter into one byte.
  EXPECT_EQ(qt::toProgramText(QString::fromUtf8("a\u00E9\nb")), "a\xE9\r\nb");
}

TEST(QtPlatform, InputBoxAnswersTheTextOrNothing) {
  qt::QtPlatform p;
  QString title, shown;
  Qt::TextFormat format = Qt::AutoText;
  whenModal<QDialog>([&](QDialog* d) {
    title = d->windowTitle();
    auto* label = d->findChild<QLabel*>();
    shown = label->text();
    format = label->textFormat();
    auto* edit = d->findChild<QLineEdit*>();
    EXPECT_EQ(edit->text(), "1");
    edit->setText("42");
    d->accept();
  });
  EXPECT_EQ(p.inputBox("Unable to find <b>h.txt</b>", "Search", "1"), std::optional<std::string>("42"));
  EXPECT_EQ(title, "Search");
  EXPECT_EQ(shown, "Unable to find <b>h.txt</b>");
  EXPECT_EQ(format, Qt::PlainText);
  whenModal<QDialog>([](QDialog* d) { d->reject(); });
  // A cancelled box gives no value at all, which callers can tell apart from an empty text.
  EXPECT_EQ(p.inputBox("Word?", "Search", "1"), std::nullopt);
}

TEST(QtPlatform, FiltersBecomeQtNameFilters) {
  // The input alternates descriptions and patterns between bars. A description already ending in
  // its pattern is kept, except that *.* becomes *, since *.* would leave out names without a dot.
  EXPECT_EQ(qt::nameFilters("Data (*.dat)|*.dat|Raw Data (*.raw)|*.raw|All Data (*.*)|*.*"),
            (QStringList{"Data (*.dat)", "Raw Data (*.raw)", "All Data (*)"}));
  // Here the description has no pattern, so it is added in brackets with blanks in place of
  // semicolons.
  EXPECT_EQ(qt::nameFilters("Pictures|*.bmp;*.png"), QStringList{"Pictures (*.bmp *.png)"});
  EXPECT_TRUE(qt::nameFilters("").isEmpty());
}

TEST(QtPlatform, ColoursAndFontsCrossOverUnchanged) {
  QColor c = qt::toQColor(0x00336699);  // blue 0x33, green 0x66, red 0x99
  EXPECT_EQ(c, QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(qt::fromQColor(c), 0x00336699);

  FontSpec f;
  f.size = 12;
  f.italic = true;
  f.underline = true;
  FontSpec back = qt::fromQFont(qt::toQFont(f));
  // The name and the bold weight were never set above: they are FontSpec's defaults and must
  // survive the trip too.
  EXPECT_EQ(back.name, "DejaVu Sans");
  EXPECT_DOUBLE_EQ(back.size, 12);
  EXPECT_TRUE(back.bold);
  EXPECT_TRUE(back.italic);
  EXPECT_TRUE(back.underline);
  EXPECT_FALSE(back.strikeout);
}

TEST(QtPlatform, ASaveDialogAddsTheDefaultExtensionAndMakesTheFolderCurrent) {
  namespace fs = std::filesystem;
  // Made canonical because the current folder is reported with links resolved, and the paths are
  // compared as text below.
  fs::path dir = fs::canonical(test::tempfolder());
  // The dialog changes the current folder of the whole process, so it is put back at the end for
  // the tests that follow.
  fs::path home = fs::current_path();
  qt::QtPlatform p;
  FileDialogSpec request;
  request.initialdir = dir.string();
  request.filter = "BitMaps (*.bmp)|*.bmp|All Files (*.*)|*.*";
  request.title = "Tarnell BMP File SAVE";
  request.defaultext = "bmp";
  QString title, filter;
  whenModal<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    filter = d->selectedNameFilter();
    d->selectFile("shot");
    // accept is a protected slot of QFileDialog, so it is called by name through the meta object.
    QMetaObject::invokeMethod(d, "accept");
  });
  FileDialogResult r = p.saveFileDialog(request);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(title, "Tarnell BMP File SAVE");
  EXPECT_EQ(filter, "BitMaps (*.bmp)");
  // The name "shot" was chosen without a suffix, and the default extension completes it.
  EXPECT_EQ(r.path, (dir / "shot.bmp").string());
  EXPECT_EQ(r.currentdir, dir.string());
  EXPECT_EQ(fs::current_path(), dir);

  whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_TRUE(p.saveFileDialog(request).cancelled);
  fs::current_path(home);
}

TEST(QtPlatform, TheOpenDialogListsSegyAndSuFilesInEitherCaseAndTellsItsFileType) {
  namespace fs = std::filesystem;
  test::ScriptedPlatform scripted;
  Viewer v{scripted};
  fileopen(v);  // only for the filter the open asks for
  ASSERT_EQ(scripted.opendialogspecs.size(), 1u);
  FileDialogSpec request = scripted.opendialogspecs[0];
  fs::path dir = fs::canonical(test::tempfolder());
  for (const char* name : {"a.sgy", "B.SGY", "c.segy", "D.SEGY", "e.seg", "F.SEG", "g.su", "H.SU", "i.dat"})
    std::ofstream(dir / name) << "x";
  request.initialdir = dir.string();
  request.filterindex = 3;
  qt::QtPlatform p;
  std::map<QString, QStringList> listed;
  whenModal<QFileDialog>([&](QFileDialog* d) {
    for (const QString& filter : d->nameFilters()) {
      // Cuts the patterns out of the last pair of brackets: what follows the opening bracket, less
      // the closing one. The key below is the filter's first word, such as SU.
      const QString patterns = filter.mid(filter.lastIndexOf('(') + 1).chopped(1);
      listed[filter.left(filter.indexOf(' '))] =
          QDir(dir).entryList(patterns.split(' '), QDir::Files | QDir::CaseSensitive, QDir::Name);
    }
    d->selectNameFilter(d->nameFilters().at(3));  // the user turns to SU files, then cancels
    d->reject();
  });
  const FileDialogResult r = p.openFileDialog(request);
  EXPECT_TRUE(r.cancelled);
  // Filter numbers start at 1, so the entry at position 3 is reported as 4. It is reported even
  // though the dialog was cancelled.
  EXPECT_EQ(r.filterindex, 4);
  // The listing is case-sensitive, so the filter itself must name both spellings. Capitals sort
  // first.
  EXPECT_EQ(listed["SEG-Y"], (QStringList{"B.SGY", "D.SEGY", "F.SEG", "a.sgy", "c.segy", "e.seg"}));
  EXPECT_EQ(listed["SU"], (QStringList{"H.SU", "g.su"}));
}

TEST(QtPlatform, APresetFileAnswersTheNextOpenDialogOnce) {
  namespace fs = std::filesystem;
  fs::path dir = fs::canonical(test::tempfolder());
  std::ofstream(dir / "line.dat") << "x";
  fs::path home = fs::current_path();
  // The preset is a relative name, which the answer must turn into a full path from this folder.
  fs::current_path(dir);
  qt::QtPlatform p;
  p.presetOpenFile("line.dat");
  FileDialogResult r = p.openFileDialog({});
  EXPECT_EQ(r.path, (dir / "line.dat").string());
  EXPECT_EQ(r.currentdir, dir.string());
  // The preset was used up by the first call, so this time a real dialog comes up and has to be
  // cancelled.
  whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_TRUE(p.openFileDialog({}).cancelled);
  fs::current_path(home);
}

TEST(QtPlatform, TheClipboardGetsACopyOfThePicture) {
  qt::QtPlatform p;
  Picture pic(p.textEngine(), &p);
  pic.setWidth(30);
  pic.setHeight(20);
  pic.setBackColor(0x000000FF);  // red
  pic.clear();
  ASSERT_TRUE(p.setClipboardImage(pic));
  pic.setBackColor(0x00FF0000);
  pic.clear();  // a later plot does not change what was copied
  // Read after the picture was repainted blue, so a clipboard still sharing its pixels would fail
  // the red check.
  QImage got = QGuiApplication::clipboard()->image();
  ASSERT_EQ(got.size(), QSize(30, 20));
  EXPECT_EQ(QColor(got.pixel(3, 3)), QColor(255, 0, 0));
}

TEST(QtPlatform, TheSystemColoursComeFromThePalette) {
  qt::QtPlatform p;
  QPalette pal = QApplication::palette();
  // QColor::rgb gives opaque alpha with red above blue, so system colours come in that order and
  // not with red in the low byte, as in the picture's colour numbers.
  EXPECT_EQ(p.systemColor(8), pal.color(QPalette::Text).rgb());
  EXPECT_EQ(p.systemColor(5), pal.color(QPalette::Base).rgb());
  EXPECT_EQ(p.systemColor(15), pal.color(QPalette::Button).rgb());
}

TEST(QtPlatform, YieldLetsPendingEventsRunButNotOnEveryCall) {
  qt::QtPlatform p;
  int ran = 0;
  // Gives time to pass before the first yield, so that it is not turned down as too soon.
  QTest::qWait(10);
  for (int i = 0; i < 1000; ++i) QTimer::singleShot(0, [&] { ++ran; });
  p.yield();
  // One yield must clear the whole queue, not a single event.
  EXPECT_EQ(ran, 1000);
  for (int i = 0; i < 5; ++i) QTimer::singleShot(0, [&] { ++ran; });
  p.yield();  // straight after the last one: too soon
  EXPECT_EQ(ran, 1000);
  QTest::qWait(10);
  // The five held back are not lost: the wait's own event loop runs them.
  EXPECT_EQ(ran, 1005);
}

}  // namespace
