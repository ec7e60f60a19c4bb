// One running viewer per user: a local socket named for the user. The first
// instance listens on it; a later one finds it there and can ask it to come
// to the front, restored.
#pragma once

#include <QObject>
#include <QString>

#include "platform/platform.h"

class QLocalServer;

namespace tarnell::qt {

// The socket for the current user: "tarnell-instance" in the user's runtime
// folder ($XDG_RUNTIME_DIR), else "tarnell-" and the user id.
QString instancename();

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString name = instancename(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // True when another instance answers on the socket.
  bool otherRunning() const;
  // Asks the running instance to raise and restore its window; true when it took the request.
  bool askToRaise() const;
  // Becomes the instance others find (a stale socket of a crashed run is removed).
  bool listen();

 signals:
  // Another instance asked this one to come to the front.
  void raiseRequested();

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
};

// The start-up question. With another instance running, asks whether to start
// another; No asks the running one to come to the front and returns false (this
// instance ends before it shows a window). Otherwise this instance becomes the
// one that later starts find, and the result is true.
bool startinstance(Platform& platform, SingleInstance& instance);

}  // namespace tarnell::qt
