// SPDX-License-Identifier: GPL-3.0-or-later
// One running viewer per user: a local socket named for the user. The first
// instance listens on it; a later one finds it there and can ask it to come
// to the front, restored, and to open a file. A viewer started beside a
// running one (the user answered Yes) follows it and takes the name over when
// it ends, so some running viewer always answers.
//
// The requests are lines: "hello" (are you there?), "raise", or "open " and
// the file's bytes in hex (a path may hold any byte but NUL); the instance
// that takes one answers "ok", one that refuses it "no". Both ends first check that the other runs as
// the same user (the socket's peer credentials): nothing is sent to, or taken
// from, another user's program. An instance that does not answer within 3
// seconds (stopped, hung) counts as absent; its socket is left where it is.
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
// folder ($XDG_RUNTIME_DIR), else "instance" in the folder "tarnell-" and the
// user id of the temporary folder; each only when it is a folder that only
// the user can enter (not a link, owned by the user, mode 700 or less). When
// neither is, the shared name "tarnell-" and the user id.
QString instancename();

// Who is at the other end of the name.
enum class Peer {
  None,     // nobody takes a connection
  Answers,  // a viewer of this user answered (and took the request)
  Refused,  // a viewer of this user answered that it does not take the request
  Silent,   // a viewer of this user took the connection but did not answer in time
  Foreign,  // another user's program holds the name
};

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QString name = instancename(), QObject* parent = nullptr);
  ~SingleInstance() override;

  // Who holds the name: asks "hello" (after the peer check) and waits for the answer.
  Peer probe() const;
  // True when another instance of this user answers on the socket.
  bool otherRunning() const;
  // Asks the running instance to raise and restore its window, and to open
  // file when one is given (an absolute path): Answers when it took the
  // request, Refused when it did not (a path that is not absolute).
  Peer askToRaise(const std::string& file = {}) const;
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
  // Someone takes a connection on the name (answering or not).
  bool held() const;
  // Sends line after the peer check and waits for the answer.
  Peer request(const QByteArray& line) const;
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
// A running one that does not answer, before or after the question, is told
// in a message and this one starts on its own (following the silent one's
// name); a name held by another user is told and left alone.
bool startinstance(Platform& platform, SingleInstance& instance, const std::string& file = {});

}  // namespace tarnell::qt
