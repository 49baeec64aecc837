/*
 * Builds the avatar strip from the space feed, the selected user and the activity glows. Changes
 * in any of them, a language switch or the glow timer run _rebuild, which recomputes the rows,
 * syncs them into the list and arms the timer for the next glow to end. A tap goes the other way:
 * it finds the row's record in the feed, selects its author and loads the record into the publish
 * controller.
 */
#include "member_strip_model.h"

#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/user_card.h"

namespace quarn {

MemberStripModel::MemberStripModel(QObject* parent) : KeyedListModel<MemberStripRow>(parent) {}

MemberStripModel::MemberStripModel(RootScope& scope, QObject* parent)
    : KeyedListModel<MemberStripRow>(parent) {
  _bind(scope);
}

// Defined here because the header only forward-declares ClockTimer, and unique_ptr needs the
// complete type to delete it.
MemberStripModel::~MemberStripModel() = default;

void MemberStripModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void MemberStripModel::_bind(RootScope& scope) {
  if (_scope) return;
  _scope = &scope;
  // _rebuild uses the timer without a null test, so it must exist before any subscription or the
  // first rebuild.
  _glowEnd = scope.platform().clock->createTimer();
  connect(_glowEnd.get(), &ClockTimer::timeout, this, [this] { _rebuild(); });
  spaceFeedProvider(scope).watch(this, [this](const SpaceFeedState&) { _rebuild(); });
  watchProvider(scope).watch(this, [this](const WatchState&) { _rebuild(); });
  activityPulseProvider(scope).watch(this, [this](const auto&) { _rebuild(); });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, [this] { _rebuild(); });
  _rebuild();
}

void MemberStripModel::_rebuild() {
  const SpaceFeedState& feed = spaceFeedProvider(*_scope).state();
  const QString selected = watchProvider(*_scope).state().selectedUserId;
  const auto& glows = activityPulseProvider(*_scope).state();
  const QDateTime now = _scope->platform().clock->now();
  std::optional<QDateTime> nextEnd;
  QList<MemberStripRow> next;
  QSet<QString> seen;
  for (const ContentInfo& c : feed.items) {
    // Duplicates are judged by record id, which is the row key, and the first one stays. An author
    // with several records therefore gets several avatars.
    if (c.id.isEmpty() || isSystemUser(c.userId) || seen.contains(c.id)) continue;
    seen.insert(c.id);
    MemberStripRow r{c.id,
                     c.userId,
                     c.displayName(),
                     c.userAvatar.url(),
                     c.userId == selected,
                     false,
                     SpaceFeedState::isToday(c, *_scope->platform().clock)};
    const auto glow = glows.constFind(c.userId);
    // The map gives each author's glow end; one that falls exactly on now is already over.
    if (glow != glows.cend() && *glow > now) {
      r.glowing = true;
      // Only the earliest end is kept. With glows ending in 5 s and 20 s the timer waits 5 s, and
      // the rebuild it causes then arms the remaining 15 s.
      if (!nextEnd || *glow < *nextEnd) nextEnd = *glow;
    }
    next.append(r);
  }
  sync(next);
  // Stopped even when nothing glows, so an end armed by an earlier rebuild cannot linger.
  _glowEnd->stop();
  if (nextEnd) _glowEnd->start(std::chrono::milliseconds(std::max<qint64>(1, now.msecsTo(*nextEnd))), true);
  // Reads items() after the sync, so the text matches the rows now in the list. Rows win over
  // loading: a feed that reloads with avatars present shows no text.
  const QString text = !items().isEmpty() ? QString()
                       : feed.loading     ? tr2("Loading…", "加载中…")
                                      : tr2("No one has recorded in this space yet", "这个空间还没人记录");
  if (text != _emptyText) {
    _emptyText = text;
    Q_EMIT emptyTextChanged();
  }
}

QString MemberStripModel::emptyText() const {
  return _emptyText;
}

QVariant MemberStripModel::roleData(const MemberStripRow& r, int role) const {
  switch (role) {
    case RecordIdRole:
      return r.key;
    case AuthorIdRole:
      return r.authorId;
    case AuthorNameRole:
      return r.authorName;
    case AuthorAvatarRole:
      return r.avatarUrl;
    case SelectedRole:
      return r.selected;
    case GlowingRole:
      return r.glowing;
    case TodayRole:
      return r.today;
    default:
      return {};
  }
}

QHash<int, QByteArray> MemberStripModel::roleNames() const {
  return {{RecordIdRole, "recordId"},
          {AuthorIdRole, "authorId"},
          {AuthorNameRole, "authorName"},
          {AuthorAvatarRole, "authorAvatar"},
          {SelectedRole, "selected"},
          {GlowingRole, "glowing"},
          {TodayRole, "today"}};
}

void MemberStripModel::tap(int row) {
  if (!_scope || row < 0 || row >= items().size()) return;
  const MemberStripRow r = items()[row];
  // Compares authors, not records, so tapping another record of the selected author does nothing
  // either.
  if (r.authorId == watchProvider(*_scope).state().selectedUserId) return;
  for (const ContentInfo& c : spaceFeedProvider(*_scope).state().items) {
    // The row holds only display fields, so the full record is looked up by id; if the feed no
    // longer has it, the tap has no effect.
    if (c.id != r.key) continue;
    // Copied before selectUser so that loadContent does not depend on the feed list staying
    // unchanged through that call.
    const ContentInfo record = c;
    watchProvider(*_scope).selectUser(record.userId);
    publishProvider(*_scope).loadContent(record, false);
    return;
  }
}

}  // namespace quarn
