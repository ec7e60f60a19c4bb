// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace tarnell::qt {

namespace {
constexpr int kTimeoutMs = 1000;
// A follower that could not take the name tries again after this long.
constexpr int kRetryMs = 1000;
// No request is longer (a path's bytes in hex): a peer that sends more is cut off.
constexpr qint64 kMaxRequest = 64 * 1024;
const QByteArray kRaise = QByteArrayLiteral("raise\n");
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kTaken = QByteArrayLiteral("ok\n");
}  // namespace

QString instancename() {
  // In the user's own runtime folder when there is one, where no other user can
  // take the name first; else named for the user in the shared temporary folder.
  const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QStringLiteral("/tarnell-instance");
  return QStringLiteral("tarnell-%1").arg(static_cast<qulonglong>(::getuid()));
}

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::otherRunning() const {
  QLocalSocket s;
  s.connectToServer(name_);
  bool up = s.waitForConnected(kTimeoutMs);
  s.abort();
  return up;
}

bool SingleInstance::askToRaise(const std::string& file) const {
  QLocalSocket s;
  s.connectToServer(name_);
  if (!s.waitForConnected(kTimeoutMs)) return false;
  s.write(file.empty() ? kRaise : kOpen + QByteArray::fromStdString(file).toHex() + '\n');
  if (!s.waitForBytesWritten(kTimeoutMs)) return false;
  // Events keep running while waiting, so the answer can also come from this
  // very process (the tests run both ends in one).
  QElapsedTimer clock;
  clock.start();
  while (!s.canReadLine() && clock.elapsed() < kTimeoutMs && s.state() == QLocalSocket::ConnectedState) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    s.waitForReadyRead(10);
  }
  bool taken = s.canReadLine() && s.readLine() == kTaken;
  s.disconnectFromServer();
  return taken;
}

bool SingleInstance::listening() const { return server_ && server_->isListening(); }

bool SingleInstance::listen() {
  if (!server_) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* c = server_->nextPendingConnection()) {
        connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
        connect(c, &QLocalSocket::readyRead, this, [this, c] { answer(c); });
      }
    });
  }
  if (server_->isListening()) return true;
  if (!server_->listen(name_)) {
    // Nobody answers on the name: a run that crashed left its socket behind.
    if (otherRunning()) return false;
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  return true;
}

void SingleInstance::answer(QLocalSocket* c) {
  while (c->canReadLine()) {
    const QByteArray line = c->readLine();
    QByteArray path;
    if (line.startsWith(kOpen)) {
      path = QByteArray::fromHex(line.mid(kOpen.size()).trimmed());
      // Only an absolute path names the same file in both programs.
      if (!path.startsWith('/') || path.contains('\0')) continue;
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

bool startinstance(Platform& platform, SingleInstance& instance, const std::string& file) {
  if (!instance.otherRunning()) {
    if (!instance.listen()) instance.follow();
    return true;
  }
  MessageBoxSpec box{"There is already an instance of this module running\r\nDo you really want to start another?",
                     Buttons::YesNo, Icon::Question, "Previous Instance detected"};
  if (platform.messageBox(box) == Answer::Yes) {
    instance.follow();  // both run; the first keeps the name while it runs
    return true;
  }
  instance.askToRaise(file);
  return false;
}

}  // namespace tarnell::qt
