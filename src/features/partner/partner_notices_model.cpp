/*
 * Turns the pulse controller's notices into rows for QML and carries out a tap on one. Once
 * attached to a scope, the model watches the pulse state and syncs its rows from it; it never
 * edits a notice itself. A tap goes the other way: it marks the notice read in the pulse
 * controller, then steers the space, group, member and comment-jump controllers.
 */
#include "features/partner/partner_notices_model.h"

#include "core/state/root_scope.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/partner/pending_comment_jump_controller.h"
#include "features/team/team_api.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "shared/util/toast_util.h"

#include <QQmlEngine>

#include <algorithm>

namespace quarn {

namespace {

// Takes the id by value so the coroutine frame owns it: jump() does not await this, and its own
// notice is gone once it returns.
QCoro::Task<> touchQuietly(TeamApi& api, QString teamId) {
  try {
    co_await api.touchTeam(teamId);
  } catch (const std::exception&) {
    // The touch only tells the service; a failure changes nothing here.
  }
}

}  // namespace

PartnerNoticesModel::PartnerNoticesModel(QObject* parent) : KeyedListModel<PartnerNotice>(parent) {}

void PartnerNoticesModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) attach(*scope);
}

void PartnerNoticesModel::attach(RootScope& scope) {
  // Only the first scope counts; a second watch would sync each change twice.
  if (_scope) return;
  _scope = &scope;
  PartnerPulseController& pulse = partnerPulseProvider(scope);
  pulse.watch(this, [this](const PartnerPulseState& s) { sync(s.notices); });
  // Takes over the notices already held, so the rows do not depend on a later change.
  sync(pulse.state().notices);
}

int PartnerNoticesModel::unread() const {
  return PartnerPulseState{items()}.unread();
}

QHash<int, QByteArray> PartnerNoticesModel::roleNames() const {
  return {{KeyRole, "noticeKey"}, {UserIdRole, "userId"}, {NameRole, "name"},      {SuffixRole, "suffix"},
          {BoldRole, "bold"},     {ReadRole, "read"},     {SnippetRole, "snippet"}};
}

QString PartnerNoticesModel::suffixOf(const PartnerNotice& n, bool chinese) {
  // Tested before the count: a live reply also carries a commentDelta, and would otherwise read as
  // new comments on the sender's record.
  if (n.replyToMe) return chinese ? QStringLiteral(" 回复了你") : QStringLiteral(" replied to you");
  if (n.isPost) return chinese ? QStringLiteral(" 发了新记录") : QStringLiteral(" posted a new record");
  return chinese ? QStringLiteral(" 的记录有 %1 条新评论").arg(n.commentDelta)
                 : QStringLiteral("'s record has %1 new comments").arg(n.commentDelta);
}

QString PartnerNoticesModel::nameOf(const PartnerNotice& n) const {
  if (!n.name.trimmed().isEmpty()) return n.name;
  // No name came with the notice: the member's name in the space shown, else the fallback.
  if (_scope) {
    for (const UserDto& m : watchProvider(*_scope).state().memberList)
      if (m.id == n.userId && !m.displayName.trimmed().isEmpty()) return m.displayName;
  }
  return tr2(QStringLiteral("User"), QStringLiteral("用户"));
}

QVariant PartnerNoticesModel::roleData(const PartnerNotice& n, int role) const {
  switch (role) {
    case KeyRole:
      return n.key();
    case UserIdRole:
      return n.userId;
    case NameRole:
      return nameOf(n);
    case SuffixRole:
      return suffixOf(n, isChineseText());
    case BoldRole:
      return n.replyToMe && !n.read;
    case ReadRole:
      return n.read;
    case SnippetRole:
      return n.snippet;
    default:
      return {};
  }
}

void PartnerNoticesModel::sync(const QList<PartnerNotice>& next) {
  // Both numbers are taken before the base class replaces the rows. Going from 3 rows with 2
  // unread to 3 with 1 unread signals; a new snippet alone does not.
  const int unreadBefore = unread();
  const int countBefore = count();
  KeyedListModel<PartnerNotice>::sync(next);
  if (unreadBefore != unread() || countBefore != count()) emit countsChanged();
}

bool PartnerNoticesModel::jump(const QString& key) {
  if (!_scope) return false;
  const int row = rowOf(key);
  if (row < 0) return false;
  // A copy, because markItemRead() below changes the pulse state, which can reorder or replace
  // these rows.
  const PartnerNotice n = items().at(row);
  const QList<VirtualTeamInfoObject>& joined = virtualProvider(*_scope).state().virtualObjectList;
  const auto space = std::find_if(joined.cbegin(), joined.cend(),
                                  [&](const VirtualTeamInfoObject& t) { return t.id == n.teamId; });
  // Checked before anything changes, so a tap that fails leaves the notice unread and the view
  // where it was.
  if (n.teamId.isEmpty() || space == joined.cend()) {
    toastProvider(*_scope).fail(tr2(QStringLiteral("The space for this record isn't in your list"),
                                    QStringLiteral("这条记录所在的空间不在你的列表里")));
    return false;
  }
  partnerPulseProvider(*_scope).markItemRead(key);
  // Copied out of the live list before select() and changeTeam() change the state around it.
  const VirtualTeamInfoObject entry = *space;
  virtualProvider(*_scope).select(entry.id);
  WatchController& watch = watchProvider(*_scope);
  watch.changeTeam(entry);
  selectedGroupProvider(*_scope).set(std::nullopt);
  const QString me = userInfoProvider(*_scope).userId();
  // A reply leads to the user's own entry, not the sender's; the sender is used when the user's id
  // is empty.
  watch.selectUser(n.replyToMe && !me.isEmpty() ? me : n.userId);
  // Must follow changeTeam(): the request is tied to the space watched at this moment and is
  // dropped when that space changes.
  if (!n.isPost) pendingCommentJumpProvider(*_scope).set(n.contentId);
  touchQuietly(teamApiProvider(*_scope), n.teamId);
  return true;
}

}  // namespace quarn
