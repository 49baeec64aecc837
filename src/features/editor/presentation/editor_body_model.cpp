#include "editor_body_model.h"

#include "core/state/root_scope.h"
#include "editor_controller.h"
#include "features/auth/auth_controller.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"

namespace quarn {

namespace {

// The same records in the same order (a change of the loading flag, a like written in place).
bool sameRecords(const QList<ContentInfo>& a, const QList<ContentInfo>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id) return false;
  }
  return true;
}
QString spaceIdOf(const WatchState& w) {
  return w.virtualInfoObject ? w.virtualInfoObject->id : QString();
}
std::optional<QString> optionalSpaceIdOf(const WatchState& w) {
  return w.virtualInfoObject ? std::optional<QString>(w.virtualInfoObject->id) : std::nullopt;
}
QString userIdOf(const UserInfoState& s) {
  return s.user ? s.user->id : QString();
}
QString feedKeyOf(const SpaceFeedState& f) {
  return f.teamId + u'|' + f.groupId.value_or(QString());
}
QString firstWallIdOf(const MyRecordsState& s) {
  return s.records.isEmpty() ? QString() : s.records.first().id;
}
}  // namespace

EditorBodyModel::EditorBodyModel(QObject* parent) : QObject(parent) {}

EditorBodyModel::EditorBodyModel(RootScope& scope, QObject* parent) : QObject(parent) {
  _bind(scope);
}

EditorBodyModel::~EditorBodyModel() = default;

void EditorBodyModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void EditorBodyModel::_bind(RootScope& scope) {
  if (_scope) return;
  _scope = &scope;
  WatchController& watch = watchProvider(scope);
  SpaceFeedController& feed = spaceFeedProvider(scope);
  MyRecordsController& wall = myRecordsProvider(scope);
  ComposingController& composing = composingProvider(scope);

  _text = publishProvider(scope).state().contentSetting.content;
  if (!_text.isEmpty()) Q_EMIT composeTextChanged();
  _syncFeed();
  _syncWall();
  // First show: the feed pager opens at the selected member's page.
  _feedInitialPage = std::max(0, _feedIndexOf(watch.state().selectedUserId));
  _feedPage = _feedInitialPage;
  _lastView = view();

  // 1: today's first record into the draft, in the personal view.
  todayProvider(scope).watch(
      this, [](const TodayState& s) { return s.selectedId; },
      [this](const QString&) {
        if (!watchProvider(*_scope).state().isTeamType) _loadSelectedPersonal();
      });
  // 2: the draft's text into the field, unless the user is typing in it.
  publishProvider(scope).watch(
      this, [](const PublishState& s) { return s.contentSetting.content; },
      [this](const QString& text) {
        if (_focused || _text == text) return;
        _text = text;
        Q_EMIT composeTextChanged();
      });
  // 3: a new current space loads its feed with the selected group.
  watch.watch(this, optionalSpaceIdOf, [this](const std::optional<QString>& id) {
    if (id && !id->isEmpty()) spaceFeedProvider(*_scope).load(*id, selectedGroupProvider(*_scope).state());
  });
  // 4: a new group reloads the feed of the current space.
  selectedGroupProvider(scope).watch(this, [this](const std::optional<QString>& group) {
    const QString id = _teamId();
    if (!id.isEmpty()) spaceFeedProvider(*_scope).load(id, group);
  });
  // 5: a new feed key puts the pager back on page 0. New records under the same key (a refill, or
  // an answer in place) bring the pager to the selected member's page when the feed has one (a
  // forced reload, a group holding them, a post putting its author first) and leave it otherwise,
  // where the feed view selects page 0's member. Neither jump is reported as a user's page change.
  feed.listen(this, [this](const SpaceFeedState& was, const SpaceFeedState& now) {
    const bool pagesWereEmpty = _feedPages.count() == 0;
    _syncFeed();
    Q_EMIT feedStateChanged();
    if (feedKeyOf(was) != feedKeyOf(now)) {
      _afterFrame([this] {
        if (_feedAttached) Q_EMIT feedJumpRequested(0);
      });
    } else if (!now.items.isEmpty() && !sameRecords(was.items, now.items)) {
      // A move asked for before the answer heads for where the page was, and the pager's index
      // can already read the new page while the move runs: both end in a jump. Pages held through
      // a reload are no refill: the pager is still where the user left it.
      const bool refill = pagesWereEmpty;
      _afterFrame([this, refill] {
        const int at = _feedIndexOf(watchProvider(*_scope).state().selectedUserId);
        if (!_feedAttached || at < 0) return;
        if (!refill && !_animating && at == _feedPage) return;
        _setAnimating(false);
        Q_EMIT feedJumpRequested(at);
      });
    }
    _followFeed();
  });
  // 6: a member chosen elsewhere: the pager moves to that member's page.
  watch.watch(
      this, [](const WatchState& w) { return w.selectedUserId; },
      [this](const QString&) {
        _afterFrame([this] {
          if (!_feedAttached) return;
          const int at = _feedIndexOf(watchProvider(*_scope).state().selectedUserId);
          if (at < 0 || at == _feedPage) return;
          _setAnimating(true);
          Q_EMIT feedAnimateRequested(at);
        });
        _followFeed();
      });
  // 7: a change to the personal view loads the own wall.
  watch.watch(
      this, [](const WatchState& w) { return w.isTeamType; },
      [this](bool team) {
        if (team) return;
        _afterFrame([this] {
          if (!watchProvider(*_scope).state().isTeamType) myRecordsProvider(*_scope).load();
        });
      });
  // 8: a known user in the personal view loads the own wall.
  userInfoProvider(scope).watch(this, userIdOf, [this](const QString& id) {
    if (!id.isEmpty() && !watchProvider(*_scope).state().isTeamType) myRecordsProvider(*_scope).load();
  });
  // 9 and 11: leaving composing in the personal view refreshes the wall; starting it focuses.
  composing.listen(this, [this](bool was, bool now) {
    if (was && !now && !watchProvider(*_scope).state().isTeamType) myRecordsProvider(*_scope).refresh();
    if (!was && now) _focusSoon();
  });
  // 10: a new first record of the wall brings the wall back to page 0.
  wall.listen(this, [this](const MyRecordsState& was, const MyRecordsState& now) {
    _syncWall();
    Q_EMIT wallStateChanged();
    const QString before = firstWallIdOf(was);
    const QString after = firstWallIdOf(now);
    if (before != after && !after.isEmpty()) {
      _afterFrame([this] {
        setWallIndex(0);
        if (_wallAttached) Q_EMIT wallJumpRequested(0);
      });
    }
    // Every change of the wall puts its page on display back into the draft (or clears the
    // draft once a loaded wall is empty).
    if (!now.records.isEmpty() || (now.loaded && !now.loading)) _loadShownWall();
  });
  // 12: the view status turning editable focuses the field.
  editorControllerProvider(scope).watch(
      this, [](const EditorState& s) { return s.viewStatus; },
      [this](EditorViewStatus status) {
        if (status == EditorViewStatus::editable) _focusSoon();
      });
  // The choice of view follows the composing flag and the space mode. A wall shown again (the
  // composing view closed over it) describes its record again, not the draft left behind.
  auto followView = [this] {
    const QString v = view();
    if (v == _lastView) return;
    _lastView = v;
    Q_EMIT viewChanged();
    if (v == QLatin1String("wall")) _loadShownWall();
    if (v == QLatin1String("feed")) _followFeed();
  };
  composing.watch(this, [followView](bool) { followView(); });
  watch.watch(this, [followView](const WatchState&) { followView(); });

  // After the first frame: today's record in the personal view, then the own wall; the record
  // on display of a wall or feed already there.
  _afterFrame([this] {
    _loadSelectedPersonal();
    if (_shown && !watchProvider(*_scope).state().isTeamType) myRecordsProvider(*_scope).load();
  });
  if (view() == QLatin1String("wall") && !wall.state().records.isEmpty()) _loadShownWall();
  if (view() == QLatin1String("feed")) _followFeed();
}

QString EditorBodyModel::view() const {
  if (!_scope) return QStringLiteral("wall");
  if (composingProvider(*_scope).state()) return QStringLiteral("compose");
  return watchProvider(*_scope).state().isTeamType ? QStringLiteral("feed") : QStringLiteral("wall");
}

void EditorBodyModel::setShown(bool shown) {
  if (shown == _shown) return;
  _shown = shown;
  Q_EMIT shownChanged();
  // Steps held while hidden (behind the comment face, under the comment route) run after the
  // next frame, so the pager comes back on the selected member.
  if (_shown && !_pending.isEmpty()) Q_EMIT frameWanted();
}

QString EditorBodyModel::_teamId() const {
  return _scope ? spaceIdOf(watchProvider(*_scope).state()) : QString();
}

bool EditorBodyModel::feedLoading() const {
  return _scope && spaceFeedProvider(*_scope).state().loading;
}
bool EditorBodyModel::wallLoading() const {
  return _scope && myRecordsProvider(*_scope).state().loading;
}

QString EditorBodyModel::feedEmptyText() const {
  return tr2("No one has recorded in this space yet", "这个空间还没人记录");
}
QString EditorBodyModel::wallEmptyText() const {
  return tr2("No records yet", "还没有记录");
}

void EditorBodyModel::_loadSelectedPersonal() {
  if (!_scope || !_shown || watchProvider(*_scope).state().isTeamType) return;
  // Never over a draft being composed: its text, pictures and card would be lost.
  if (composingProvider(*_scope).state()) return;
  const TodayState& today = todayProvider(*_scope).state();
  if (today.todayList.isEmpty()) return;
  const ContentInfo first = today.todayList.first().content;
  publishProvider(*_scope).loadContent(first, true);
}

void EditorBodyModel::_focusSoon() {
  _afterFrame([this] {
    if (!_focused) Q_EMIT focusRequested();
  });
}

void EditorBodyModel::_afterFrame(std::function<void()> step) {
  _pending.append(std::move(step));
  if (_pending.size() == 1) Q_EMIT frameWanted();
}

void EditorBodyModel::frameDrawn() {
  if (_pending.isEmpty() || !_shown) return;
  const QList<std::function<void()>> steps = std::exchange(_pending, {});
  for (const auto& step : steps) step();
}

int EditorBodyModel::_feedIndexOf(const QString& userId) const {
  if (!_scope || userId.isEmpty()) return -1;
  const QList<ContentInfo>& items = spaceFeedProvider(*_scope).state().items;
  for (int i = 0; i < items.size(); ++i) {
    if (items[i].userId == userId) return i;
  }
  return -1;
}

void EditorBodyModel::_setAnimating(bool on) {
  if (_animating == on) return;
  _animating = on;
  Q_EMIT animatingChanged();
}

void EditorBodyModel::setWallIndex(int index) {
  if (_wallIndex == index) return;
  _wallIndex = index;
  Q_EMIT wallIndexChanged();
}

void EditorBodyModel::_selectCard(int index) {
  if (!_scope) return;
  const QList<ContentInfo>& items = spaceFeedProvider(*_scope).state().items;
  if (index < 0 || index >= items.size()) return;
  const ContentInfo record = items[index];
  if (record.userId == watchProvider(*_scope).state().selectedUserId) return;
  watchProvider(*_scope).selectUser(record.userId);
  publishProvider(*_scope).loadContent(record, false);
}

void EditorBodyModel::feedPageTurned(int index) {
  if (!_scope || _animating) return;
  _selectCard(index);
}

void EditorBodyModel::_followFeed() {
  _afterFrame([this] {
    if (view() != QLatin1String("feed")) return;
    const QList<ContentInfo>& items = spaceFeedProvider(*_scope).state().items;
    if (items.isEmpty()) return;
    const int at = _feedIndexOf(watchProvider(*_scope).state().selectedUserId);
    if (at < 0) {
      _selectCard(0);
      return;
    }
    const PublishState& draft = publishProvider(*_scope).state();
    if (draft.infoSetting.getType == PublishGetType::update && draft.infoSetting.id == items[at].id) return;
    const ContentInfo record = items[at];
    publishProvider(*_scope).loadContent(record, false);
  });
}

void EditorBodyModel::wallPageTurned(int index) {
  if (!_scope) return;
  setWallIndex(index);
  const QList<ContentInfo>& records = myRecordsProvider(*_scope).state().records;
  if (index < 0 || index >= records.size()) return;
  const ContentInfo record = records[index];
  publishProvider(*_scope).loadContent(record, false);
}

void EditorBodyModel::_loadShownWall() {
  _afterFrame([this] {
    if (view() != QLatin1String("wall")) return;
    const MyRecordsState& wall = myRecordsProvider(*_scope).state();
    const QList<ContentInfo>& records = wall.records;
    PublishController& draft = publishProvider(*_scope);
    if (records.isEmpty()) {
      // Nothing shows: the draft no longer describes a record that is gone (the comments tab
      // and the visibility control follow it).
      if (wall.loaded && !wall.loading && draft.state().infoSetting.getType == PublishGetType::update)
        draft.loadContent(ContentInfo{}, false);
      return;
    }
    // A wall that shrank below the page shown: the pager shows its last page now.
    if (_wallIndex >= records.size()) {
      setWallIndex(int(records.size()) - 1);
      if (_wallAttached) Q_EMIT wallJumpRequested(_wallIndex);
    }
    if (_wallIndex < 0) return;
    const ContentInfo record = records[_wallIndex];
    draft.loadContent(record, false);
  });
}

void EditorBodyModel::_footprintFilter() {
  if (!_scope) return;
  setWallIndex(0);
  if (_wallAttached) Q_EMIT wallJumpRequested(0);
  MyRecordsController& wall = myRecordsProvider(*_scope);
  wall.choosePocketOnly(!wall.state().pocketOnly);
}

void EditorBodyModel::composeEdited(const QString& text) {
  _text = text;
  if (_scope) publishProvider(*_scope).setContent(text);
}

void EditorBodyModel::composeFocusChanged(bool focused, QObject* input) {
  const bool gained = focused && !_focused;
  _focused = focused;
  if (!gained || !_scope) return;
  if (publishProvider(*_scope).state().isCanEdit)
    editorControllerProvider(*_scope).setEditMode(EditorViewStatus::editable, input);
}

void EditorBodyModel::_syncFeed() {
  const SpaceFeedState& feed = spaceFeedProvider(*_scope).state();
  // A reload of the feed on display empties it until the snapshot or the answer arrives: the
  // pages stay meanwhile, so the page shown, its scroll position and the focus in it survive,
  // and the answer then changes them in place. A load that ends empty empties them.
  const QString key = feedKeyOf(feed);
  if (feed.items.isEmpty() && feed.loading && key == _feedPagesKey) return;
  _feedPagesKey = key;
  _feedPages.setRecords(feed.items, _scope->platform().clock->now());
}

void EditorBodyModel::_syncWall() {
  _wallPages.setRecords(myRecordsProvider(*_scope).state().records, _scope->platform().clock->now());
}

}  // namespace quarn
