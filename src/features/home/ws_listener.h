#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace quarn {

class RootScope;
class WsClient;

// Keeps the home screen's WebSocket connected while signed in and dispatches its messages:
// "kind" "common" goes to the partner updates only; "type" "self_sync" refreshes what is shown,
// at most once per 3 s from the start of the previous one; every reconnect refreshes unspaced.
// The client is made on the first connect, kept, and disconnected when the login phase leaves
// `main` and when the listener goes away.
class WsListenerState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
 public:
  static constexpr qint64 kSelfSyncSpacingMs = 3'000;

  explicit WsListenerState(QObject* parent = nullptr);
  explicit WsListenerState(RootScope& scope, QObject* parent = nullptr);
  ~WsListenerState() override;

  void classBegin() override {}
  void componentComplete() override;

  bool hasClient() const { return _client != nullptr; }
  void _onMessage(const nlohmann::ordered_json& message);

 private:
  void _start(RootScope& scope);
  void _connect();
  void _disconnect();

  RootScope* _scope = nullptr;
  std::unique_ptr<WsClient> _client;
  std::optional<qint64> _lastSelfSync;
};

}  // namespace quarn
