#include "platform/qt/instance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace tarnell::qt {

namespace {
constexpr int kTimeoutMs = 1000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");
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

bool SingleInstance::askToRaise() const {
  QLocalSocket s;
  s.connectToServer(name_);
  if (!s.waitForConnected(kTimeoutMs)) return false;
  s.write(kRaise);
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

bool SingleInstance::listen() {
  if (server_) return server_->isListening();
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // Nobody answers on the name: a run that crashed left its socket behind.
    if (otherRunning()) return false;
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_)) return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* c = server_->nextPendingConnection()) {
      connect(c, &QLocalSocket::disconnected, c, &QObject::deleteLater);
      connect(c, &QLocalSocket::readyRead, this, [this, c] {
        while (c->canReadLine()) {
          if (c->readLine() == kRaise) {
            c->write(kTaken);
            c->flush();
            emit raiseRequested();
          }
        }
      });
    }
  });
  return true;
}

bool startinstance(Platform& platform, SingleInstance& instance) {
  if (!instance.otherRunning()) {
    instance.listen();
    return true;
  }
  MessageBoxSpec box{"There is already an instance of this module running\r\nDo you really want to start another?",
                     Buttons::YesNo, Icon::Question, "Previous Instance detected"};
  if (platform.messageBox(box) == Answer::Yes) return true;  // both run; the first keeps the name
  instance.askToRaise();
  return false;
}

}  // namespace tarnell::qt
