#pragma once

#include "ai_client_list_model.h"
#include "core/bridge/mcp_self_test.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

struct AiClient;
class RootScope;

// The working state of the AI connection screen: the component path, the eleven client
// states, the footprint target and the self-test. It lives while the screen is shown; answers
// that arrive after it is gone are dropped. Configuration files are read and written on the
// background worker, so a large file never stalls the window.
class AiConnectPageState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(quarn::AiClientListModel* clients READ clients CONSTANT)
  Q_PROPERTY(bool bridgeReady READ bridgeReady NOTIFY changed)
  // The bridge runs but could not write its handshake file.
  Q_PROPERTY(bool handshakeFailed READ handshakeFailed NOTIFY changed)
  Q_PROPERTY(QString targetLabel READ targetLabel NOTIFY changed)
  // [{label, value, selected}], "Only myself" (value "") first.
  Q_PROPERTY(QVariantList targetMenu READ targetMenu NOTIFY changed)
  Q_PROPERTY(bool running READ running NOTIFY changed)
  Q_PROPERTY(QString selfTestText READ selfTestText NOTIFY changed)
  // "grey", "primary" or "orange".
  Q_PROPERTY(QString selfTestTone READ selfTestTone NOTIFY changed)
  Q_PROPERTY(bool selfTestEnabled READ selfTestEnabled NOTIFY changed)
  // The first refresh and the target have both arrived.
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
 public:
  // QML: opens itself once the component is complete, over the engine's scope.
  explicit AiConnectPageState(QObject* parent = nullptr);
  // C++: call open() to start.
  AiConnectPageState(RootScope& scope, QString executableDir, QObject* parent = nullptr);
  ~AiConnectPageState() override;

  void classBegin() override {}
  void componentComplete() override;

  // Locates the component, refreshes the client states (awaited) and starts loading the
  // target (not awaited; targetLoaded tells its end).
  QCoro::Task<void> open();
  QCoro::Task<void> _refresh();
  QCoro::Task<void> _loadTarget();
  QCoro::Task<void> _chooseTarget(QString value);
  QCoro::Task<void> _connect(QString id);
  QCoro::Task<void> _disconnect(QString id);
  QCoro::Task<void> _selfTest();
  void _copy(const QString& id);

  Q_INVOKABLE void copy(const QString& id) { _copy(id); }
  Q_INVOKABLE void connectClient(const QString& id);
  Q_INVOKABLE void disconnectClient(const QString& id);
  Q_INVOKABLE void selfTest();
  Q_INVOKABLE void chooseTarget(const QString& value);
  // The back button: back to the settings screen.
  Q_INVOKABLE void leave();

  AiClientListModel* clients() { return &_clients; }
  bool bridgeReady() const { return !_bridgeUrl().isEmpty(); }
  bool handshakeFailed() const;
  QString targetLabel() const { return _targetLabel(); }
  QVariantList targetMenu() const;
  bool running() const { return _running; }
  QString selfTestText() const;
  QString selfTestTone() const;
  bool selfTestEnabled() const { return bridgeReady() && !_running; }
  bool ready() const { return _refreshed && _targetReady; }

  const std::optional<QString>& componentPath() const { return _componentPath; }
  const std::optional<QString>& explicitTarget() const { return _explicitTarget; }
  const QList<QPair<QString, QString>>& enabledSpaces() const { return _enabledSpaces; }
  const std::optional<McpSelfTestResult>& lastResult() const { return _lastResult; }

  QString _bridgeUrl() const;
  QString _bridgeToken() const;
  std::optional<QString> _entryFor(const AiClient& client) const;
  QString _targetLabel() const;

 Q_SIGNALS:
  void changed();
  void targetLoaded();

 private:
  const AiClient* _client(const QString& id) const;
  void _applyEntries();
  void _relabel();

  RootScope* _scope = nullptr;
  QString _executableDir;
  AiClientListModel _clients;
  std::optional<QString> _componentPath;
  bool _running = false;
  bool _fileBusy = false;  // a refresh, connect or disconnect is under way
  bool _choosing = false;
  bool _refreshed = false;
  bool _targetReady = false;
  std::optional<McpSelfTestResult> _lastResult;
  QList<QPair<QString, QString>> _enabledSpaces;  // id → name, in the service's order
  std::optional<QString> _explicitTarget;
};

}  // namespace quarn
