// SPDX-License-Identifier: GPL-3.0-or-later
// One running viewer per user: a local socket named for the user. The first
// instance listens on it; a later one finds it there and can ask it to come
// to the front, restored, and to open a file. A viewer started beside a
// running one (the user answered Yes) follows it and takes the name over when
// it ends, so some running viewer always answers.
//
// The requests are lines: "raise", or "open " and the file's bytes in hex (a
// path may hold any byte but NUL); the instance that takes one answers "ok".
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <string>

#include "platform/platform.h"

class QLocalServer;
class QLocalSocket;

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
  // Asks the running instance to raise and restore its window, and to open
  // file when one is given (an absolute path); true when it took the request.
  bool askToRaise(const std::string& file = {}) const;
  // Becomes the instance others find (a stale socket of a crashed run is removed).
  bool listen();
  // Follows the instance that answers now and becomes the one others find
  // once it has ended (or at once, when none answers).
  void follow();
  // This instance is the one others find.
  bool listening() const;

 signals:
  // Another instance asked this one to come to the front.
  void raiseRequested();
  // Another instance asked this one to open a file (its path's bytes).
  void openRequested(const QByteArray& path);

 private:
  void takeover();
  void answer(QLocalSocket* c);

  QString name_;
  QLocalServer* server_ = nullptr;
  QLocalSocket* followed_ = nullptr;
};

// The start-up question. With another instance running, asks whether to start
// another; No asks the running one to come to the front and open file (when
// one is given) and returns false (this instance ends before it shows a
// window); Yes starts this one beside it, following it. Otherwise this
// instance becomes the one that later starts find, and the result is true.
bool startinstance(Platform& platform, SingleInstance& instance, const std::string& file = {});

}  // namespace tarnell::qt
