#include "focus_button_model.h"

#include <QQuickItem>

#include "core/state/root_scope.h"
#include "features/editor/domain/matter_kind.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/team/team_capability.h"
#include "features/team/watch_controller.h"
#include "focus_controller.h"
#include "focus_matter_variant.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QPointer>

namespace quarn {

FocusButtonModel::FocusButtonModel(QObject* parent) : QObject(parent) {}

FocusButtonModel::FocusButtonModel(RootScope& scope, QObject* parent) : QObject(parent) {
  _bind(scope);
}

void FocusButtonModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void FocusButtonModel::_bind(RootScope& scope) {
  if (_scope) return;
  _scope = &scope;
  watchProvider(scope).watch(this, [this](const WatchState&) { _followSpace(); });
  focusProvider(scope).watch(this, [this](const FocusState&) { Q_EMIT changed(); });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &FocusButtonModel::changed);
  _followSpace();
}

void FocusButtonModel::_followSpace() {
  const WatchState& w = watchProvider(*_scope).state();
  const QString id = w.virtualInfoObject ? w.virtualInfoObject->id : QString();
  if (id != _spaceId || (!id.isEmpty() && !_capability)) {
    _spaceId = id;
    disconnect(_capability);
    _capability = {};
    if (!id.isEmpty())
      _capability = teamCapabilityProvider(*_scope).of(id).watch(this, [this](const auto&) { _update(); });
  }
  _update();
}

void FocusButtonModel::_update() {
  const WatchState& w = watchProvider(*_scope).state();
  bool shown = w.isTeamType;
  if (shown && !_spaceId.isEmpty()) {
    const TeamCapabilityState& cap = teamCapabilityProvider(*_scope).of(_spaceId).state();
    shown = cap.team.has_value() && cap.team->topicEnabled;
  }
  _shown = shown;
  Q_EMIT changed();
}

QString FocusButtonModel::face() const {
  if (!_scope) return QStringLiteral("idle");
  switch (focusProvider(*_scope).state().phase) {
    case FocusPhase::running:
      return QStringLiteral("running");
    case FocusPhase::finished:
      return QStringLiteral("finished");
    case FocusPhase::idle:
      break;
  }
  return QStringLiteral("idle");
}

QString FocusButtonModel::label() const {
  const QString f = face();
  if (f == QLatin1String("running")) return focusProvider(*_scope).timeText();
  if (f == QLatin1String("finished")) return tr2("Log takeaways", "记收获");
  return tr2("Happenings", "事情");
}

QString FocusButtonModel::_fmt(int seconds) {
  return focusClockText(std::chrono::seconds(seconds));
}

void FocusButtonModel::tap() {
  if (!_scope || !_shown) return;
  const QString f = face();
  if (f == QLatin1String("running")) {
    Q_EMIT openRunning();
  } else if (f == QLatin1String("finished")) {
    Q_EMIT openFinished();
  } else if (!_loading) {
    _loadThenOpen(_spaceId);
  }
}

QCoro::Task<> FocusButtonModel::_loadThenOpen(QString spaceId) {
  QPointer<FocusButtonModel> self(this);
  _loading = true;
  Q_EMIT changed();
  co_await focusProvider(*_scope).loadMatters(spaceId);
  if (!self) co_return;
  _loading = false;
  Q_EMIT changed();
  // Only for the space it loaded, while the pill still shows.
  if (_shown && _spaceId == spaceId && face() == QLatin1String("idle")) Q_EMIT openMattersPanel();
}

bool FocusButtonModel::_pillShows() const {
  if (!_shown) return false;
  const auto* item = qobject_cast<const QQuickItem*>(parent());
  return !item || item->isVisible();
}

void FocusButtonModel::showRunning() {
  if (_scope && _pillShows()) Q_EMIT openRunning();
}

void FocusButtonModel::showFinished() {
  if (_scope && _pillShows()) Q_EMIT openFinished();
}

void FocusButtonModel::_startComposeWithKind(int kind) {
  if (!_scope) return;
  startComposing(*_scope, true).setJoinable(true, kind);
}

FocusPanelModel::FocusPanelModel(QObject* parent) : KeyedListModel<FocusPanelRow>(parent) {}

FocusPanelModel::FocusPanelModel(RootScope& scope, QObject* parent) : KeyedListModel<FocusPanelRow>(parent) {
  _scope = &scope;
  fill();
}

void FocusPanelModel::componentComplete() {
  if (_scope) return;
  if (RootScope* scope = RootScope::of(qmlEngine(this))) {
    _scope = scope;
    fill();
  }
}

void FocusPanelModel::fill() {
  if (!_scope) return;
  const FocusState& s = focusProvider(*_scope).state();
  _matters = s.matters;
  _counts = s.presentCounts;
  if (!_relabel)
    _relabel = connect(L10nBridge::instance(), &L10nBridge::changed, this, &FocusPanelModel::_rebuild);
  _rebuild();
}

void FocusPanelModel::_rebuild() {
  QList<FocusPanelRow> rows;
  for (const SpaceMatter& m : _matters) {
    const MatterKindSpec spec = MatterKindRegistry::of(m.kind);
    FocusPanelRow row;
    row.id = m.id;
    row.kindTag = matterKindName(m.kind);
    row.title = m.title;
    const QString n = QString::number(m.participateCount);
    const QString joined = tr2(n + QStringLiteral(" participated"), n + QStringLiteral(" 人参与"));
    row.subtitle = m.userName.isEmpty() ? joined : m.userName + QStringLiteral(" · ") + joined;
    row.presenceKind = spec.status == MatterStatus::presence;
    const int here = _counts.value(m.id, 0);
    if (row.presenceKind && here > 0) {
      const QString h = QString::number(here);
      row.presenceText =
          tr2(h + QStringLiteral(" here now"), QStringLiteral("此刻 ") + h + QStringLiteral(" 人"));
    }
    row.matter = focusMatterToVariant(m);
    rows << row;
  }
  sync(rows);
  Q_EMIT filled();
}

void FocusPanelModel::startKind(int code) {
  if (!_scope) return;
  if (MatterKindRegistry::of(code).status == MatterStatus::presence) {
    Q_EMIT startSheetRequested();
    return;
  }
  startComposing(*_scope, true).setJoinable(true, code);
}

QVariantList FocusPanelModel::kinds() const {
  QVariantList out;
  for (const MatterKindSpec& k : MatterKindRegistry::pickable())
    out << QVariantMap{{QStringLiteral("code"), k.code},
                       {QStringLiteral("shortName"), k.shortName()},
                       {QStringLiteral("presence"), k.status == MatterStatus::presence}};
  return out;
}

QVariant FocusPanelModel::roleData(const FocusPanelRow& r, int role) const {
  switch (role) {
    case IdRole:
      return r.id;
    case KindTagRole:
      return r.kindTag;
    case TitleRole:
      return r.title;
    case SubtitleRole:
      return r.subtitle;
    case PresenceRole:
      return r.presenceText;
    case PresenceKindRole:
      return r.presenceKind;
    case MatterRole:
      return r.matter;
    default:
      return {};
  }
}

QHash<int, QByteArray> FocusPanelModel::roleNames() const {
  return {{IdRole, "matterId"},       {KindTagRole, "kindTag"},   {TitleRole, "title"},
          {SubtitleRole, "subtitle"}, {PresenceRole, "presence"}, {PresenceKindRole, "presenceKind"},
          {MatterRole, "matter"}};
}

}  // namespace quarn
