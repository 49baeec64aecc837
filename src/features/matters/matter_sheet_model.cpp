/*
 * Fills the header of a matter sheet and runs its join, draft and closing actions. The matter
 * comes in through setMatter; load then starts two independent requests, one for the participants
 * and one for the joined flag. Their answers land in members and are announced through changed,
 * which makes bound texts and flags read again. Joining and closing share _busy, so neither starts
 * while the other is under way. The requests are coroutines that can outlive the model, so they
 * hold a QPointer to it and check that before touching members again.
 */
#include "matter_sheet_model.h"

#include "core/state/root_scope.h"
#include "features/editor/data/focus_api.h"
#include "features/editor/domain/matter_kind.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/focus/focus_controller.h"
#include "features/focus/focus_matter_variant.h"
#include "features/records/records_timeline_model.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"

#include <QPointer>

namespace quarn {

namespace {

constexpr int kAvatarsShown = 8;

// The records logged to a matter: the object elements, read in order.
QCoro::Task<QList<ContentInfo>> loadMatterRecords(RootScope& scope, QVariantMap args) {
  const Json records =
      co_await focusApiProvider(scope).matterRecords(args.value(QStringLiteral("id")).toString());
  // A reply that is not an array gives an empty list, and elements that are not objects are
  // dropped: two objects and a string give two records.
  QList<ContentInfo> out;
  if (records.is_array())
    for (const Json& element : records)
      if (element.is_object()) out << ContentInfo::fromJson(element);
  co_return out;
}

}  // namespace

void MatterSheetModel::registerRecordsLoader() {
  RecordsTimelineModel::registerOpener(QStringLiteral("matterRecords"), &loadMatterRecords);
}

MatterSheetModel::MatterSheetModel(QObject* parent) : KeyedListModel<MatterSheetAvatar>(parent) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &MatterSheetModel::changed);
}

MatterSheetModel::MatterSheetModel(RootScope& scope, QObject* parent) : MatterSheetModel(parent) {
  _scope = &scope;
}

void MatterSheetModel::componentComplete() {
  if (!_scope) _scope = RootScope::of(qmlEngine(this));
  // Properties assigned in QML are in place by now, so load can see the matter id. A scope given
  // to the constructor has been kept.
  load();
}

QVariantMap MatterSheetModel::matter() const {
  return focusMatterToVariant(_matter);
}

void MatterSheetModel::setMatter(const QVariantMap& m) {
  const SpaceMatter next = focusMatterFromVariant(m);
  if (next == _matter) return;
  _matter = next;
  // Both signals are needed: isVote is notified by matterChanged, while the verbs and isInitiator
  // are notified by changed.
  Q_EMIT matterChanged();
  Q_EMIT changed();
}

QString MatterSheetModel::countText() const {
  // Counts all participants, not the rows of the wall: 20 ids give 8 rows and "20 together".
  const QString n = QString::number(_participants.size());
  return tr2(n + QStringLiteral(" together"), n + QStringLiteral(" 人一起"));
}

bool MatterSheetModel::isInitiator() const {
  if (!_scope) return false;
  const QString me = userInfoProvider(*_scope).userId();
  // Without the empty check, a user with no id would count as the initiator of a matter that has
  // no userId.
  return !me.isEmpty() && me == _matter.userId;
}

bool MatterSheetModel::isVote() const {
  return MatterKindRegistry::of(_matter.kind).status == MatterStatus::vote;
}
QString MatterSheetModel::joinVerb() const {
  return MatterKindRegistry::of(_matter.kind).joinVerb();
}
QString MatterSheetModel::contributeVerb() const {
  return MatterKindRegistry::of(_matter.kind).contributeVerb();
}

void MatterSheetModel::load() {
  // An empty matter id returns before _loaded is set, so a later call can still load once the
  // matter is known.
  if (!_scope || _loaded || _matter.id.isEmpty()) return;
  _loaded = true;
  _loadParticipants();
  _loadJoined();
}

QCoro::Task<> MatterSheetModel::_loadParticipants() {
  QPointer<MatterSheetModel> self(this);
  RootScope& scope = *_scope;
  try {
    const QStringList ids = co_await focusApiProvider(scope).participants(_matter.id);
    if (!self) co_return;
    _participants = ids;
    const QList<UserDto>& members = watchProvider(scope).state().memberList;
    QList<MatterSheetAvatar> rows;
    for (const QString& id : ids) {
      if (rows.size() == kAvatarsShown) break;
      // A participant missing from the watched team's member list still gets a row, with an empty
      // name and no avatar, so the wall keeps the order of the ids.
      MatterSheetAvatar row{id, QString(), QVariant()};
      for (const UserDto& m : members)
        if (m.id == id) {
          row.name = m.displayName;
          if (!m.avatar.url().isEmpty()) row.avatar = QVariant::fromValue(m.avatar);
        }
      rows << row;
    }
    sync(rows);
    Q_EMIT changed();
  } catch (const std::exception&) {
    // The wall stays empty.
  }
}

QCoro::Task<> MatterSheetModel::_loadJoined() {
  QPointer<MatterSheetModel> self(this);
  try {
    const bool joined = co_await focusApiProvider(*_scope).joined(_matter.id);
    if (!self) co_return;
    // A join may succeed while this request is on its way; the "or" keeps an older "not joined"
    // answer from undoing it.
    _joined = _joined || joined;
    Q_EMIT changed();
  } catch (const std::exception&) {
  }
}

void MatterSheetModel::join() {
  if (!_scope || _busy || _joined) return;
  _join();
}

QCoro::Task<> MatterSheetModel::_join() {
  QPointer<MatterSheetModel> self(this);
  RootScope& scope = *_scope;
  // Set before the request goes out, so a second tap stops at the guard in join. Success and
  // failure both clear it.
  _busy = true;
  Q_EMIT changed();
  try {
    co_await focusApiProvider(scope).join(_matter);
    if (!self) co_return;
    _joined = true;
    _busy = false;
    Q_EMIT changed();
    toastProvider(scope).success(tr2("You're in, let's go", "已参与,一起加油"));
  } catch (const std::exception&) {
    if (!self) co_return;
    _busy = false;
    Q_EMIT changed();
    toastProvider(scope).fail(tr2("Action failed, try again", "操作失败,再试一次"));
  }
}

void MatterSheetModel::contribute() {
  if (!_scope) return;
  Q_EMIT closeRequested();
  startComposing(*_scope, true).setMatter(_matter.id, _matter.title);
}

void MatterSheetModel::wrapUp() {
  if (!_scope || _busy) return;
  _close();
}

void MatterSheetModel::askWrapUp() {
  if (!_scope || _busy || _asking || !isInitiator()) return;
  _asking = true;
  Q_EMIT wrapUpQuestionRequested();
}

void MatterSheetModel::answerWrapUp(bool yes) {
  if (!_asking) return;
  // Cleared before acting, so one question takes one answer. wrapUp still checks _busy, since a
  // join may have begun while the question was open.
  _asking = false;
  if (yes) wrapUp();
}

QCoro::Task<> MatterSheetModel::_close() {
  QPointer<MatterSheetModel> self(this);
  RootScope& scope = *_scope;
  // A copy, because the team id is needed after the request, when the model and its _matter may be
  // gone.
  const SpaceMatter matter = _matter;
  _busy = true;
  Q_EMIT changed();
  try {
    co_await focusApiProvider(scope).closeMatter(matter);
    // The toast and the reload of the team's matters come before the check on self: the matter is
    // closed even if the sheet has gone, and both need only the scope.
    toastProvider(scope).success(
        tr2("Wrapped up; everyone's progress is kept", "告一段落了,大家的进展都还在"));
    focusProvider(scope).loadMatters(matter.teamId);
    if (!self) co_return;
    _busy = false;
    Q_EMIT changed();
    Q_EMIT closeRequested();
  } catch (const std::exception&) {
    if (!self) co_return;
    _busy = false;
    Q_EMIT changed();
    toastProvider(scope).fail(
        tr2("Couldn't wrap up (only the initiator or an admin can)", "操作失败(只有发起人或管理员可以收尾)"));
  }
}

QVariant MatterSheetModel::roleData(const MatterSheetAvatar& r, int role) const {
  switch (role) {
    case UserIdRole:
      return r.userId;
    case NameRole:
      return r.name;
    case AvatarRole:
      return r.avatar;
    default:
      return {};
  }
}

QHash<int, QByteArray> MatterSheetModel::roleNames() const {
  return {{UserIdRole, "userId"}, {NameRole, "name"}, {AvatarRole, "avatar"}};
}

}  // namespace quarn
