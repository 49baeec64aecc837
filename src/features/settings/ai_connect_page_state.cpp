/*
 * Backs the page that connects AI clients to the bridge, picks where footprints go and runs a
 * self-test. open() subscribes to bridge and language changes, works out the entries, then starts
 * loading the target while it reads the client files. File work runs on the media worker; its
 * results update the rows in _clients. The page can go away during a wait, so coroutines check a
 * QPointer before using members again. _fileBusy and _choosing let one write of their kind run at
 * a time.
 */
#include "ai_connect_page_state.h"

#include "app/router.h"

#include "core/bridge/ai_client_registry.h"
#include "core/bridge/footprint_target.h"
#include "core/bridge/mcp_bridge.h"
#include "core/bridge/mcp_server_entry.h"
#include "core/media/media_worker.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "features/team/team_api.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

#include <qcoro/qcorofuture.h>

namespace quarn {

Q_LOGGING_CATEGORY(lcAiConnect, "quarn.aiconnect")

namespace {

struct ClientState {
  bool installed = false;
  bool connected = false;
};

// Reads every client's detection paths and configuration file (worker thread).
QList<ClientState> readStates(const AiClient::Env& env) {
  QList<ClientState> out;
  for (const AiClient& c : aiClientRegistry()) {
    // Without a server list the client counts as not connected. Results follow registry order,
    // which _refresh() relies on to match them by position.
    const std::optional<nlohmann::ordered_json> servers = c._readServers(env);
    out.append(ClientState{c.installed(env), servers && servers->contains("quarn")});
  }
  return out;
}

QString onlyMyself() {
  return tr2(QStringLiteral("Only myself"), QStringLiteral("只发给自己"));
}

}  // namespace

AiConnectPageState::AiConnectPageState(QObject* parent) : QObject(parent) {}

AiConnectPageState::AiConnectPageState(RootScope& scope, QString executableDir, QObject* parent)
    : QObject(parent), _scope(&scope), _executableDir(std::move(executableDir)) {}

AiConnectPageState::~AiConnectPageState() = default;

void AiConnectPageState::componentComplete() {
  _scope = RootScope::of(qmlEngine(this));
  if (!_scope) return;
  _executableDir = QCoreApplication::applicationDirPath();
  open();
}

QCoro::Task<void> AiConnectPageState::open() {
  if (!_scope) co_return;
  McpBridge& bridge = mcpBridgeProvider(*_scope);
  // A bridge that starts or stops can change the URL entries, so the rows are recomputed without
  // reading the client files again.
  connect(&bridge, &McpBridge::runningChanged, this, [this] {
    _applyEntries();
    Q_EMIT changed();
  });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &AiConnectPageState::_relabel);
  // Must come before _applyEntries(), which reads _componentPath for stdio clients.
  _componentPath = McpServerEntry::locate(_scope->platform().env, _executableDir);
  _applyEntries();
  // Not awaited, so loading the spaces and reading the client files overlap; open() finishes with
  // the latter.
  _loadTarget();
  co_await _refresh();
}

void AiConnectPageState::_relabel() {
  _clients.relabel();
  Q_EMIT changed();
}

QString AiConnectPageState::_bridgeUrl() const {
  return _scope ? mcpBridgeProvider(*_scope).mcpUrl() : QString();
}

bool AiConnectPageState::handshakeFailed() const {
  return _scope && mcpBridgeProvider(*_scope).handshakeFailed();
}

QString AiConnectPageState::_bridgeToken() const {
  return _scope ? mcpBridgeProvider(*_scope).nonce() : QString();
}

// A stdio client is configured with the component's path and does not depend on the bridge URL.
// The others need that URL, and while it is empty there is nothing to write or copy.
std::optional<QString> AiConnectPageState::_entryFor(const AiClient& client) const {
  if (client.transport == McpTransport::stdio) return _componentPath;
  const QString url = _bridgeUrl();
  if (url.isEmpty()) return std::nullopt;
  return url;
}

const AiClient* AiConnectPageState::_client(const QString& id) const {
  for (const AiClient& c : aiClientRegistry()) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

void AiConnectPageState::_applyEntries() {
  // Works on a copy of the row, keeping installed and connected as last read; update() stays
  // silent when hasEntry is unchanged.
  for (AiClientRow row : _clients.rows()) {
    const AiClient* c = _client(row.id);
    row.hasEntry = c && _entryFor(*c).has_value();
    _clients.update(row);
  }
}

QCoro::Task<void> AiConnectPageState::_refresh() {
  if (!_scope) co_return;
  QPointer<AiConnectPageState> self(this);
  const AiClient::Env env = _scope->platform().env;
  QFuture<QList<ClientState>> reading = mediaWorkerProvider(*_scope).run([env] { return readStates(env); });
  const QList<ClientState> states = co_await reading;
  if (!self) co_return;
  const QList<AiClient>& registry = aiClientRegistry();
  // The lists are matched by position, bounded by the shorter. The entry is computed after the
  // wait, so it reflects the bridge as it is now.
  for (qsizetype i = 0; i < registry.size() && i < states.size(); ++i) {
    AiClientRow row{registry[i].id, registry[i].name, states[i].installed, states[i].connected,
                    _entryFor(registry[i]).has_value()};
    _clients.update(row);
  }
  _refreshed = true;
  Q_EMIT changed();
}

QCoro::Task<void> AiConnectPageState::_loadTarget() {
  if (!_scope) co_return;
  QPointer<AiConnectPageState> self(this);
  RootScope* scope = _scope;
  // The saved choice stays in a local until the request for spaces has ended, so both reach the
  // page in one change.
  const std::optional<QString> chosen =
      co_await FootprintTarget::explicitChoice(snapshotStoreProvider(*scope));
  if (!self) co_return;
  QList<QPair<QString, QString>> enabled;
  try {
    const QList<Team> teams = co_await teamApiProvider(*scope).listTeams(true);
    for (const Team& t : teams) {
      if (t.aiFootprintEnabled) enabled.append({t.id, t.name});
    }
  } catch (const std::exception& e) {
    // A failed request is logged and leaves no enabled spaces; the target still becomes ready, and
    // an explicit choice still counts.
    qCWarning(lcAiConnect).noquote() << QStringLiteral("[aiConnect] 拉取空间失败: ") +
                                            QString::fromUtf8(e.what());
  }
  if (!self) co_return;
  _explicitTarget = chosen;
  _enabledSpaces = enabled;
  _targetReady = true;
  Q_EMIT changed();
  Q_EMIT targetLoaded();
}

// _explicitTarget has three states: unset, empty for only myself, or a space id. Unset falls to
// the enabled space if there is exactly one: with one space A the label is A plus the remark, with
// two it is Only myself. A chosen id that is not among the enabled spaces is shown as the id
// itself.
QString AiConnectPageState::_targetLabel() const {
  if (!_explicitTarget) {
    if (_enabledSpaces.size() != 1) return onlyMyself();
    const QString& name = _enabledSpaces.first().second;
    return name +
           tr2(QStringLiteral(" (the only space with it enabled)"), QStringLiteral("(唯一开启的空间)"));
  }
  if (_explicitTarget->isEmpty()) return onlyMyself();
  for (const auto& [id, name] : _enabledSpaces) {
    if (id == *_explicitTarget) return name;
  }
  return *_explicitTarget;
}

QVariantList AiConnectPageState::targetMenu() const {
  // Applies the same default as _targetLabel(). A chosen id outside the enabled spaces leaves no
  // item selected.
  const QString current = _explicitTarget
                              ? *_explicitTarget
                              : (_enabledSpaces.size() == 1 ? _enabledSpaces.first().first : QString());
  QVariantList out;
  out.append(QVariantMap{{"label", onlyMyself()}, {"value", QString()}, {"selected", current.isEmpty()}});
  for (const auto& [id, name] : _enabledSpaces)
    out.append(QVariantMap{{"label", name}, {"value", id}, {"selected", id == current}});
  return out;
}

void AiConnectPageState::chooseTarget(const QString& value) {
  _chooseTarget(value);
}

void AiConnectPageState::leave() {
  if (_scope) routerProvider(*_scope).leave(QStringLiteral("/setting"));
}

QCoro::Task<void> AiConnectPageState::_chooseTarget(QString value) {
  // A second choice made while one is being saved is dropped. An empty value is a choice too: it
  // sets Only myself even where a single enabled space would be the default.
  if (!_scope || _choosing) co_return;
  _choosing = true;
  QPointer<AiConnectPageState> self(this);
  co_await FootprintTarget::set(snapshotStoreProvider(*_scope), value);
  if (!self) co_return;
  _choosing = false;
  _explicitTarget = value;
  Q_EMIT changed();
}

void AiConnectPageState::_copy(const QString& id) {
  const AiClient* c = _client(id);
  if (!c || !_scope) return;
  const std::optional<QString> entry = _entryFor(*c);
  if (!entry) return;
  QGuiApplication::clipboard()->setText(c->snippet(*entry, _bridgeToken()));
  toastProvider(*_scope).show(tr2(QStringLiteral("Config copied — paste it into the client's MCP settings"),
                                  QStringLiteral("配置已复制,粘到客户端的 MCP 配置里即可")));
}

void AiConnectPageState::connectClient(const QString& id) {
  _connect(id);
}

QCoro::Task<void> AiConnectPageState::_connect(QString id) {
  const AiClient* c = _client(id);
  if (!c || !_scope || _fileBusy) co_return;
  const std::optional<QString> entry = _entryFor(*c);
  if (!entry) co_return;
  _fileBusy = true;
  QPointer<AiConnectPageState> self(this);
  // The worker gets copies, so its job needs neither the page nor the registry.
  const AiClient client = *c;
  const AiClient::Env env = _scope->platform().env;
  const QString path = *entry;
  const QString nonce = _bridgeToken();
  QFuture<std::optional<QString>> writing = mediaWorkerProvider(*_scope).run(
      [client, path, nonce, env] { return client.connect(path, nonce, env); });
  const std::optional<QString> failure = co_await writing;
  if (!self) co_return;
  ToastUtil& toast = toastProvider(*_scope);
  if (!failure) {
    toast.success(tr2(QStringLiteral("Connected to ") + client.name + QStringLiteral(" — restart it to use"),
                      QStringLiteral("已接入 ") + client.name + QStringLiteral(",重开它就能用")));
  } else if (*failure == QLatin1String("not_installed")) {
    toast.fail(tr2(QStringLiteral("Not detected"), QStringLiteral("没检测到")));
  } else {
    // Copied before the toast, whose text says the snippet is on the clipboard.
    _copy(id);
    toast.fail(
        tr2(QStringLiteral(
                "Couldn't write its config (comments or permissions); the snippet is on your clipboard"),
            QStringLiteral("写不进它的配置(可能带注释或没权限),已把配置复制给你手动粘贴")));
  }
  // Reads the files again whatever the outcome, so the row shows what is on disk. _fileBusy is
  // held until then, and further connect or disconnect calls are ignored meanwhile.
  co_await _refresh();
  if (self) _fileBusy = false;
}

void AiConnectPageState::disconnectClient(const QString& id) {
  _disconnect(id);
}

// Needs no entry, unlike _connect(), so a client can be disconnected while the bridge has no URL.
QCoro::Task<void> AiConnectPageState::_disconnect(QString id) {
  const AiClient* c = _client(id);
  if (!c || !_scope || _fileBusy) co_return;
  _fileBusy = true;
  QPointer<AiConnectPageState> self(this);
  const AiClient client = *c;
  const AiClient::Env env = _scope->platform().env;
  QFuture<std::optional<QString>> writing =
      mediaWorkerProvider(*_scope).run([client, env] { return client.disconnect(env); });
  const std::optional<QString> failure = co_await writing;
  if (!self) co_return;
  // The rows must be fresh before the outcome is judged, because that rests on the row's connected
  // flag; the returned failure just goes to the log.
  co_await _refresh();
  if (!self) co_return;
  _fileBusy = false;
  // Success only when the file no longer names the bridge.
  bool stillConnected = false;
  for (const AiClientRow& row : _clients.rows()) {
    if (row.id == id) stillConnected = row.connected;
  }
  ToastUtil& toast = toastProvider(*_scope);
  if (!stillConnected) {
    toast.success(
        tr2(QStringLiteral("Removed from ") + client.name + QStringLiteral(" — restart it to take effect"),
            QStringLiteral("已从 ") + client.name + QStringLiteral(" 移除配置,重开它才生效")));
  } else {
    qCWarning(lcAiConnect).noquote() << QStringLiteral("[aiConnect] 移除配置失败: ") + client.id + u' ' +
                                            failure.value_or(QString());
    toast.fail(
        tr2(QStringLiteral(
                "Couldn't change its config (comments or permissions); remove its quarn entry by hand"),
            QStringLiteral("改不了它的配置(可能带注释或没权限),请手动删掉其中的 quarn 一项")));
  }
}

void AiConnectPageState::selfTest() {
  _selfTest();
}

QCoro::Task<void> AiConnectPageState::_selfTest() {
  if (!selfTestEnabled()) co_return;
  _running = true;
  // The old result is cleared and announced before the wait, so the page shows the running text
  // instead of a stale outcome.
  _lastResult.reset();
  Q_EMIT changed();
  QPointer<AiConnectPageState> self(this);
  const McpSelfTestResult result = co_await McpSelfTest::runHttp(_bridgeUrl(), _bridgeToken());
  if (!self) co_return;
  _running = false;
  _lastResult = result;
  Q_EMIT changed();
}

QString AiConnectPageState::selfTestText() const {
  if (_running)
    return tr2(QStringLiteral("Launching the MCP component…"),
               QStringLiteral("正在把 MCP 组件拉起来跑一遍…"));
  if (_lastResult) return _lastResult->label();
  return tr2(
      QStringLiteral("Writing the config only means the file changed. Run a self-test to find out whether it "
                     "actually works on this machine."),
      QStringLiteral("写进配置只说明文件改了。点「自检」实际跑一遍,才知道这台机器上能不能用。"));
}

// A run in progress comes before any result, as in selfTestText(): grey while running or untested,
// primary for the ok stage, orange for any other.
QString AiConnectPageState::selfTestTone() const {
  if (_running || !_lastResult) return QStringLiteral("grey");
  return _lastResult->stage == McpStage::ok ? QStringLiteral("primary") : QStringLiteral("orange");
}

}  // namespace quarn
