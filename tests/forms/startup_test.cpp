// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown: the second-instance question (both instances in this
// test process), and Exit followed by a new start.
#include "platform/qt/instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "forms/tarnell.h"
#include "support/fixtures.h"
#include "support/scripted_platform.h"
#include "viewer.h"

using namespace tarnell;

namespace {

// Plays the running viewer and the newly started one as separate SingleInstance objects on one
// socket name, and hands the new one to startinstance, whose result tells whether that start goes
// on. The scripted platform gives back answers queued before the call and records the message
// boxes, so a test queues, starts, then looks at boxes and signal counts. Socket names carry the
// process id and a word of the test's own, or lie in a temporary folder, which keeps test runs
// apart. Environment and current folder belong to the whole process, so tests that change them put
// them back at their end.
QString testname(const char* what) {
  return QStringLiteral("tarnell-test-%1-%2").arg(::getpid()).arg(QString::fromLatin1(what));
}

TEST(SingleInstance, TheNameLiesInTheUsersRuntimeFolderWhenThereIsOne) {
  // An unset variable and one set to nothing both read as an empty array, so the flag beside it
  // decides whether there is anything to restore.
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  const bool had = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
  const QString runtime = QString::fromStdString(test::tempfolder());
  qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  EXPECT_EQ(qt::instancename(), runtime + "/tarnell-instance");
  {
    // Neither object is given a name; the second finds the first only if both arrive at the same
    // socket. The block ends the listener before the environment is put back.
    qt::SingleInstance first;
    EXPECT_TRUE(first.listen());
    EXPECT_TRUE(qt::SingleInstance().otherRunning());
  }
  qunsetenv("XDG_RUNTIME_DIR");
  if (had) qputenv("XDG_RUNTIME_DIR", saved);
}

// Without a runtime folder the socket lies in a folder of the user's own in
// the temporary folder, and only when nobody else can enter it; a runtime
// folder others can enter is not used either.
TEST(SingleInstance, TheNameLiesInAFolderOnlyTheUserCanEnter) {
  const QByteArray savedxdg = qgetenv("XDG_RUNTIME_DIR"), savedtmp = qgetenv("TMPDIR");
  const bool hadxdg = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), hadtmp = qEnvironmentVariableIsSet("TMPDIR");
  const std::string tmp = test::tempfolder();
  qputenv("TMPDIR", QByteArray::fromStdString(tmp));
  // For user id 1000 and a temporary folder /tmp/x this is /tmp/x/tarnell-1000, and the socket in
  // it /tmp/x/tarnell-1000/instance.
  const std::string own = tmp + "/tarnell-" + std::to_string(::getuid());
  // The name expected when that folder is refused: it has no folder part at all, for example
  // tarnell-1000.
  const QString shared = QStringLiteral("tarnell-%1").arg(::getuid());

  const std::string open = test::tempfolder();
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(open));  // others may enter it
  EXPECT_EQ(qt::instancename(), QString::fromStdString(own + "/instance"));
  // lstat does not follow links, so a link to a folder would fail the folder check below.
  struct stat st {};
  ASSERT_EQ(::lstat(own.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask strips the file type from the mode: 040700 leaves 0700, the owner's rights alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The call above has already made the folder, so this one has to accept it as it stands.
  qunsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(qt::instancename(), QString::fromStdString(own + "/instance"));

  // A folder of that name that others can enter, or a link planted there, is not used.
  ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
  EXPECT_EQ(qt::instancename(), shared);
  // rmdir takes only an empty folder; it is one because instancename() works out a name and
  // nothing has listened here.
  ASSERT_EQ(::rmdir(own.c_str()), 0);
  ASSERT_EQ(::symlink(open.c_str(), own.c_str()), 0);
  // The link's target now has private rights, so a refusal can only come from the path being a
  // link.
  ASSERT_EQ(::chmod(open.c_str(), 0700), 0);
  EXPECT_EQ(qt::instancename(), shared);

  // XDG_RUNTIME_DIR is already unset here and needs no else branch; TMPDIR still points to the
  // test's folder and does.
  if (hadxdg) qputenv("XDG_RUNTIME_DIR", savedxdg);
  if (hadtmp) qputenv("TMPDIR", savedtmp);
  else qunsetenv("TMPDIR");
}

// A socket that takes connections but never answers, as a stopped viewer's does.
struct SilentSocket {
  // Listens but does not accept. The kernel completes connections into the backlog by itself, so a
  // client connects and can write, then waits in vain for a reply.
  explicit SilentSocket(const std::string& p) : path(p) {
    fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path has to fit into sun_path with its terminator; a longer one would be cut and name
    // another file.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    // The chain stops at the first call that fails and leaves ok false, which the user of the
    // struct checks before relying on the socket.
    ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 8) == 0;
  }
  ~SilentSocket() {
    // Closing the descriptor does not remove the socket's file, so the path is unlinked as well.
    if (fd >= 0) ::close(fd);
    ::unlink(path.c_str());
  }
  std::string path;
  int fd = -1;
  bool ok = false;
};

TEST(SingleInstance, AFirstViewerThatDoesNotAnswerIsToldAndTheStartGoesOnKeepingItsSocket) {
  SilentSocket stopped(test::tempfolder() + "/instance");
  ASSERT_TRUE(stopped.ok);
  test::ScriptedPlatform platform;
  qt::SingleInstance next(QString::fromStdString(stopped.path));
  EXPECT_TRUE(qt::startinstance(platform, next));
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            "The Tarnell viewer already running does not answer.\r\nThis one starts on its own.");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::OK);
  // The silent socket still holds the name, so this viewer runs without listening on it.
  EXPECT_FALSE(next.listening());
  struct stat st {};
  // A listener outlives the loss of its file, but later starts could no longer find it; hence the
  // look at the disk.
  EXPECT_EQ(::lstat(stopped.path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode)) << "its socket is not removed";
}

// Another user's program listening on the name gets nothing, not even a
// request; the start goes on alone and says so.
TEST(SingleInstance, AnotherUsersListenerIsSentNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a listener as another user needs root";
  const std::string dir = test::tempfolder();
  // The child gives up root before it binds, and still has to create its socket in this folder.
  ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
  const std::string path = dir + "/instance";
  // ready tells the parent that the listener is up; heard brings back the number of bytes it
  // received.
  int ready[2], heard[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(heard), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The group changes before the user, because after setuid the process may no longer change it.
  // The child leaves through _exit, so the exit handlers inherited from the test program do not
  // run in it.
  if (child == 0) {
    // An unused user and group; nothing is made for them.
    if (::setgid(54321) != 0 || ::setuid(54321) != 0) ::_exit(2);
    SilentSocket other(path);
    char c = other.ok ? 1 : 0;
    (void)!::write(ready[1], &c, 1);
    ::alarm(6);
    const int conn = ::accept(other.fd, nullptr, nullptr);
    char buf[256];
    long total = 0;
    // Adds up what arrives until the other side closes, when read gives 0; without a connection
    // the loop is skipped and total stays 0.
    for (long n; conn >= 0 && (n = ::read(conn, buf, sizeof buf)) > 0;) total += n;
    (void)!::write(heard[1], &total, sizeof total);
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child reports, so the start below cannot come before the socket exists.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  test::ScriptedPlatform platform;
  {
    // This object ends with the block and closes its side, so that the child's loop can reach the
    // end of the stream before the parent waits for the count.
    qt::SingleInstance next(QString::fromStdString(path));
    EXPECT_TRUE(qt::startinstance(platform, next));
  }
  // Starts at -1 so that a failed read is not taken for zero bytes.
  long total = -1;
  EXPECT_EQ(::read(heard[0], &total, sizeof total), static_cast<long>(sizeof total));
  EXPECT_EQ(total, 0) << "bytes the other user's program received";
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_NE(platform.boxes[0].text.find("another user"), std::string::npos) << platform.boxes[0].text;
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], heard[0], heard[1]}) ::close(fd);
}

TEST(SingleInstance, TheFirstStartListensAndAsksNothing) {
  test::ScriptedPlatform platform;
  qt::SingleInstance first(testname("first"));
  EXPECT_TRUE(qt::startinstance(platform, first));
  EXPECT_TRUE(platform.boxes.empty());
  // The probe only asks; it finds an instance because startinstance left the first one listening.
  qt::SingleInstance probe(testname("first"));
  EXPECT_TRUE(probe.otherRunning());
}

TEST(SingleInstance, NoBringsTheFirstInstanceForwardAndEndsTheSecond) {
  test::ScriptedPlatform platform;
  qt::SingleInstance first(testname("no"));
  ASSERT_TRUE(first.listen());
  int raised = 0;
  // The count is read right after the second start returns, so the request has to be delivered
  // within that call.
  QObject::connect(&first, &qt::SingleInstance::raiseRequested, [&] { ++raised; });

  qt::SingleInstance second(testname("no"));
  platform.answers.push_back(Answer::No);
  EXPECT_FALSE(qt::startinstance(platform, second));
  ASSERT_EQ(platform.boxes.size(), 1u);
  EXPECT_EQ(platform.boxes[0].text,
            "There is already an instance of this module running\r\nDo you really want to start another?");
  EXPECT_EQ(platform.boxes[0].buttons, Buttons::YesNo);
  EXPECT_EQ(platform.boxes[0].icon, Icon::Question);
  EXPECT_EQ(platform.boxes[0].title, "Previous Instance detected");
  EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, YesStartsASecondInstanceBesideTheFirst) {
  test::ScriptedPlatform platform;
  qt::SingleInstance first(testname("yes"));
  ASSERT_TRUE(first.listen());
  int raised = 0;
  QObject::connect(&first, &qt::SingleInstance::raiseRequested, [&] { ++raised; });
  qt::SingleInstance second(testname("yes"));
  platform.answers.push_back(Answer::Yes);
  EXPECT_TRUE(qt::startinstance(platform, second));
  // Yes leaves the first window where it is: no raise request is sent.
  EXPECT_EQ(raised, 0);
  // The first keeps answering later starts.
  EXPECT_TRUE(qt::SingleInstance(testname("yes")).otherRunning());
}

// A file opened from the file manager while a viewer runs, answered No: the
// running viewer is asked to open it, whatever bytes its name holds; a name
// that is not absolute (it would name another file there) is not taken.
TEST(SingleInstance, NoPassesTheFileToTheRunningInstanceByteForByte) {
  // The second name holds bytes that are not valid UTF-8 and the third a line feed and a carriage
  // return, so converting to text or splitting at line ends would change them.
  const struct {
    std::string file;
    bool taken;
  } rows[] = {{"/data/line 7.dat", true},
              {"/d\xe9p\xf4t/l\xe9gende \xff.dat", true},
              {"/a/line\nbreak\r.dat", true},
              {"line.dat", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.file);
    test::ScriptedPlatform platform;
    qt::SingleInstance first(testname("pass"));
    ASSERT_TRUE(first.listen());
    int raised = 0;
    std::vector<std::string> opened;
    QObject::connect(&first, &qt::SingleInstance::raiseRequested, [&] { ++raised; });
    QObject::connect(&first, &qt::SingleInstance::openRequested,
                     [&](const QByteArray& path) { opened.push_back(path.toStdString()); });
    qt::SingleInstance second(testname("pass"));
    platform.answers.push_back(Answer::No);
    EXPECT_FALSE(qt::startinstance(platform, second, r.file));
    // For line.dat the second start still ends, but the first instance is neither raised nor given
    // a file.
    EXPECT_EQ(raised, r.taken ? 1 : 0);
    EXPECT_EQ(opened, r.taken ? std::vector<std::string>{r.file} : std::vector<std::string>{});
  }
}

// A viewer started with Yes answers later starts once the first has ended.
TEST(SingleInstance, EveryRunningViewerAnswersTheQuestion) {
  test::ScriptedPlatform platform;
  // Held by pointer so that the first viewer can end in the middle of the test.
  auto first = std::make_unique<qt::SingleInstance>(testname("every"));
  ASSERT_TRUE(qt::startinstance(platform, *first));
  qt::SingleInstance second(testname("every"));
  platform.answers.push_back(Answer::Yes);
  ASSERT_TRUE(qt::startinstance(platform, second));
  // The first still owns the name, so the second runs without listening for now.
  EXPECT_FALSE(second.listening());
  int raised = 0;
  QObject::connect(&second, &qt::SingleInstance::raiseRequested, [&] { ++raised; });

  first.reset();  // the first viewer ends
  // The takeover may need the event loop, so events are run in slices of up to 20 ms until the
  // second listens, for about 5 seconds at most.
  QElapsedTimer clock;
  clock.start();
  while (!second.listening() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(second.listening());

  qt::SingleInstance third(testname("every"));
  // Drops the box of the second start, so that the count below belongs to the third alone.
  platform.boxes.clear();
  platform.answers.push_back(Answer::No);
  EXPECT_FALSE(qt::startinstance(platform, third));
  EXPECT_EQ(platform.boxes.size(), 1u) << "the third start asks";
  EXPECT_EQ(raised, 1);
}

TEST(SingleInstance, TheSocketOfACrashedRunIsTakenOver) {
  // A socket file that nobody listens on, as a crashed run leaves it.
  std::string path = "/tmp/" + testname("stale").toStdString();
  ::unlink(path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  // bind alone creates the file. Nobody listens and the descriptor is closed next, so a connection
  // is refused, unlike with the silent socket above, which accepts one and keeps its name.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  ASSERT_EQ(::access(path.c_str(), F_OK), 0);

  QString name = QString::fromStdString(path);
  test::ScriptedPlatform platform;
  qt::SingleInstance next(name);
  EXPECT_FALSE(next.otherRunning());
  EXPECT_TRUE(qt::startinstance(platform, next));
  EXPECT_TRUE(platform.boxes.empty());
  // The new viewer now answers on the very path the dead socket held.
  EXPECT_TRUE(qt::SingleInstance(name).otherRunning());
}

TEST(ExitAndRestart, TheNextStartFindsTheWindowAndSettingsWhereExitLeftThem) {
  QString home = QDir::currentPath();
  // No Tarnell.INI is found from this folder at first, hence the box in the first run; the second
  // run finds what Exit stored.
  QDir::setCurrent(QString::fromStdString(test::tempfolder()));
  {
    // Platform, viewer and window of the first run end with this block, so the values checked
    // later can only come from what was saved.
    test::ScriptedPlatform platform;
    Viewer v(platform);
    forms::MainWindow w(v);
    w.load("/opt/tarnell");
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].text, "Can not find Tarnell.INI file!\r\n");
    w.move(90, 60);
    w.resize(700, 500);
    v.settings.ips = 7.5f;
    v.settings.backcolor = 0x00C0FFEE;
    // Exit ends the program by throwing; catching it here lets the test go on to the second start.
    EXPECT_THROW(w.cmdFileExit(), ProgramEnded);
  }
  test::ScriptedPlatform platform;
  Viewer v(platform);
  forms::MainWindow w(v);
  w.load("/opt/tarnell");
  EXPECT_TRUE(platform.boxes.empty());
  EXPECT_EQ(w.pos(), QPoint(90, 60));
  EXPECT_EQ(w.size(), QSize(700, 500));
  EXPECT_EQ(v.settings.ips, 7.5f);
  EXPECT_EQ(v.settings.backcolor, 0x00C0FFEE);
  // load also has to hand the stored colour to the picture, not just to the settings.
  EXPECT_EQ(v.picture1.backColor(), 0x00C0FFEE);
  QDir::setCurrent(home);
}

}  // namespace
