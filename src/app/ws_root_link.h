#pragma once

#include <QObject>

#include <memory>

namespace quarn {

class RootScope;
class WsClient;

// Holds the service's WebSocket while the user is signed in: connects on entering the signed-in
// state, disconnects on leaving it, and logs each message's "kind" or "type". The home screen's
// listener takes this over and dispatches the messages.
class WsRootLink : public QObject {
  Q_OBJECT
 public:
  explicit WsRootLink(RootScope& scope, QObject* parent = nullptr);
  ~WsRootLink() override;

  WsClient& client() const { return *_client; }
  quint64 generation() const { return _generation; }

 private:
  void _follow(bool signedIn);

  RootScope& _scope;
  std::unique_ptr<WsClient> _client;
  quint64 _generation = 0;
};

}  // namespace quarn
