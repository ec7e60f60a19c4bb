// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnell::qt {

namespace {
constexpr int kTimeoutMs = 1000;
// A running viewer answers a request within this long, or counts as absent
// (a stopped or hung one).
constexpr int kAnswerMs = 3000;
// A follower that could not take the name tries again after this long.
constexpr int kRetryMs = 1000;
// No request is longer (a path's bytes in hex): a peer that sends more is cut off.
constexpr qint64 kMaxRequest = 64 * 1024;
const QByteArray kHello = QByteArrayLiteral("hello\n");
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kTaken = QByteArrayLiteral("ok\n");
const QByteArray kRefused = QByteArrayLiteral("no\n");

// A folder only this user can enter: a folder itself (not a link to one),
// owned by the user, with no access for the group or others.
bool privatefolder(const QByteArray& path) {
  struct stat st;
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
         (st.st_mode & 077) == 0;
}

// The other end of a connected socket runs as this user.
bool peerisuser(qintptr fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  return fd >= 0 && ::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 &&
         cred.uid == ::getuid();
}
}  // namespace

QString instancename() {
  // In a folder only the user can enter, where no other user can take the
  // name first: the user's runtime folder when there is one, else a folder of
  // the user's own in the temporary folder. When neither can be had, the
  // shared name of the user; the peer's user is then what keeps others out.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && privatefolder(runtime))
    return QFile::decodeName(runtime) + QStringLiteral("/tarnell-instance");
  const QString uid = QString::number(static_cast<qulonglong>(::getuid()));
  const QByteArray own = QFile::encodeName(QDir::tempPath() + QStringLiteral("/tarnell-") + uid);
  ::mkdir(own.constData(), 0700);
  if (privatefolder(own)) return QFile::decodeName(own) + QStringLiteral("/instance");
  return QStringLiteral("tarnell-") + uid;
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::held() const {
  QLocalSocket s;
  s.connectToServer(name_);
  bool up = s.waitForConnected(kTimeoutMs);
  s.abort();
  return up;
}

Peer SingleInstance::request(const QByteArray& line) const {
  QLocalSocket s;
  s.connectToServer(name_);
  if (!s.waitForConnected(kTimeoutMs)) return Peer::None;
  // Nothing, not even the request, goes to a program of another user.
  if (!peerisuser(s.socketDescriptor())) {
    s.abort();
    return Peer::Foreign;
  }
  s.write(line);
  s.flush();
  // Events keep running while waiting, so the answer can also come from this
  // very process (the tests run both ends in one).
  QElapsedTimer clock;
  clock.start();
  while (!s.canReadLine() && clock.elapsed() < kAnswerMs && s.state() == QLocalSocket::ConnectedState) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    s.waitForReadyRead(10);
  }
  const QByteArray answer = s.canReadLine() ? s.readLine() : QByteArray();
  s.abort();
  return answer == kTaken ? Peer::Answers : answer == kRefused ? Peer::Refused : Peer::Silent;
}

Peer SingleInstance::probe() const { return request(kHello); }

bool SingleInstance::otherRunning() const { return probe() == Peer::Answers; }

Peer SingleInstance::askToRaise(const std::string& file) const {
  return request(file.empty() ? kRaise : kOpen + QByteArray::fromStdString(file).toHex() + '\n');
}

bool SingleInstance::listening() const { return server_ && server_->isListening(); }

bool SingleInstance::listen() {
  if (!server_) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* c = server_->nextPendingConnection()) {
        connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        // Only the user's own programs are heard.
        if (!peerisuser(c->socketDescriptor())) {
          c->abort();
          continue;
        }
        connect(c, &QLocalSocket::readyRead, this, [this, c] { answer(c); });
      }
    });
  }
  if (server_->isListening()) return true;
  if (!server_->listen(name_)) {
    // Nobody takes a connection on the name: a run that crashed left its
    // socket behind. One that takes it but does not answer (stopped) keeps it.
    if (held()) return false;
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  return true;
}

void SingleInstance::answer(QLocalSocket* c) {
  while (c->canReadLine()) {
    const QByteArray line = c->readLine();
    QByteArray path;
    if (line == kHello) {
      c->write(kTaken);  // here, and nothing more
      c->flush();
      continue;
    }
    if (line.startsWith(kOpen)) {
      path = QByteArray::fromHex(line.mid(kOpen.size()).trimmed());
      // Only an absolute path names the same file in both programs.
      if (!path.startsWith('/') || path.contains('\0')) {
        c->write(kRefused);
        c->flush();
        continue;
      }
    } else if (line != kRaise) {
      continue;
    }
    c->write(kTaken);
    c->flush();
    emit raiseRequested();
    if (!path.isEmpty()) emit openRequested(path);
  }
  if (c->bytesAvailable() > kMaxRequest) c->abort();
}

void SingleInstance::follow() {
  if (listening()) return;
  if (!followed_) {
    // Its end (or a name nobody answers on) is the moment to take the name.
    followed_ = new QLocalSocket(this);
    connect(followed_, &QLocalSocket::disconnected, this, &SingleInstance::takeover, Qt::QueuedConnection);
    connect(followed_, &QLocalSocket::errorOccurred, this, &SingleInstance::takeover, Qt::QueuedConnection);
  }
  if (followed_->state() == QLocalSocket::UnconnectedState) followed_->connectToServer(name_);
}

void SingleInstance::takeover() {
  if (listening() || !followed_ || followed_->state() != QLocalSocket::UnconnectedState) return;
  if (listen()) {
    followed_->deleteLater();
    followed_ = nullptr;
    return;
  }
  // Another follower was first: follow that one, a moment later, so that a
  // name that cannot be taken is not tried in a busy loop.
  QTimer::singleShot(kRetryMs, this, &SingleInstance::follow);
}

namespace {

// The start goes on alone: this viewer becomes the one others find, or
// follows the name's holder until it ends.
void goalone(SingleInstance& instance) {
  if (!instance.listen()) instance.follow();
}

void tellsilent(Platform& platform) {
  platform.messageBox({"The Tarnell viewer already running does not answer.\r\nThis one starts on its own.",
                       Buttons::OK, Icon::Exclamation, "Previous Instance detected"});
}

}  // namespace

bool startinstance(Platform& platform, SingleInstance& instance, const std::string& file) {
  switch (instance.probe()) {
    case Peer::None: goalone(instance); return true;
    case Peer::Silent:
      // Its socket stays (listening would put a new one in its place): this
      // viewer takes the name over once the silent one has ended.
      tellsilent(platform);
      instance.follow();
      return true;
    case Peer::Foreign:
      // The name is another user's: nothing is sent there, and this viewer
      // runs without being found by later starts.
      platform.messageBox(
          {"The name by which Tarnell viewers find each other is held by another user's "
           "program.\r\nThis viewer starts on its own.",
           Buttons::OK, Icon::Exclamation, "Previous Instance detected"});
      return true;
    case Peer::Answers:
    case Peer::Refused: break;
  }
  MessageBoxSpec box{"There is already an instance of this module running\r\nDo you really want to start another?",
                     Buttons::YesNo, Icon::Question, "Previous Instance detected"};
  if (platform.messageBox(box) == Answer::Yes) {
    instance.follow();  // both run; the first keeps the name while it runs
    return true;
  }
  const Peer asked = instance.askToRaise(file);
  if (asked == Peer::Answers || asked == Peer::Refused) return false;
  tellsilent(platform);  // it stopped answering since: this one is the viewer
  if (asked == Peer::Silent) instance.follow();
  else goalone(instance);
  return true;
}

}  // namespace tarnell::qt
