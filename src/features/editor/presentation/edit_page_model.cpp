/*
 * Drives the home page: which record its comments tab stands for, the preview and posting of a
 * draft, and the jump from a notice to a record's comments. Provider changes arrive through the
 * watches set up in _bind and leave as changed, and some of them also retry a waiting jump.
 * Posting runs from _publish through the preview's answer to _runPublish. Opening comments first
 * hands the record to the comment controller and then flips the page or navigates. The two
 * coroutines can outlive the page, so they test a guarded pointer after each wait.
 */
#include "edit_page_model.h"

#include "app/router.h"
#include "core/http/api_exception.h"
#include "core/state/root_scope.h"
#include "editor_controller.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/activity_pulse_controller.h"
#include "features/editor/presentation/composing_controller.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/publish_progress.h"
#include "features/editor/presentation/selected_group_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/editor/presentation/today_controller.h"
#include "features/partner/partner_pulse_controller.h"
#include "features/partner/pending_comment_jump_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/team/team_capability.h"
#include "features/team/virtual_controller.h"
#include "features/team/watch_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/toast_util.h"
#include "shared/widgets/avatar_glyph.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace quarn {

namespace {
Q_LOGGING_CATEGORY(lcMainPage, "quarn.home.page")
}  // namespace

EditPageModel::EditPageModel(QObject* parent) : QObject(parent) {}

EditPageModel::EditPageModel(RootScope& scope, QObject* parent) : QObject(parent) {
  _bind(scope);
}

EditPageModel::~EditPageModel() = default;

void EditPageModel::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void EditPageModel::_bind(RootScope& scope) {
  // One scope for the page's lifetime: a second bind would double the subscriptions and with them
  // every signal.
  if (_scope) return;
  _scope = &scope;
  auto changedNow = [this] { Q_EMIT changed(); };
  auto jump = [this] {
    Q_EMIT changed();
    _maybeJumpToComments();
  };
  watchProvider(scope).watch(this, [this](const WatchState&) {
    // The capability watch moves before changed goes out, so later capability news is already
    // followed for the space the page then shows.
    _followSpace();
    Q_EMIT changed();
    _maybeJumpToComments();
  });
  // A change of the space mode leaves editing.
  watchProvider(scope).watch(
      this, [](const WatchState& w) { return w.isTeamType; },
      [this](bool) { editorControllerProvider(*_scope).setEditMode(EditorViewStatus::viewOnly); });
  virtualProvider(scope).watch(this, [changedNow](const VirtualState&) { changedNow(); });
  spaceFeedProvider(scope).watch(this, [jump](const SpaceFeedState&) { jump(); });
  pendingCommentJumpProvider(scope).watch(this, [jump](const auto&) { jump(); });
  publishProvider(scope).watch(this, [changedNow](const PublishState&) { changedNow(); });
  publishProgressProvider(scope).watch(this, [changedNow](const auto&) { changedNow(); });
  composingProvider(scope).watch(this, [changedNow](bool) { changedNow(); });
  editorControllerProvider(scope).watch(this, [changedNow](const EditorState&) { changedNow(); });
  userInfoProvider(scope).watch(this, [changedNow](const UserInfoState&) { changedNow(); });
  connect(L10nBridge::instance(), &L10nBridge::changed, this, changedNow);
  // The watches above are set up for changes, so the state already there is handled once here,
  // including a jump requested before the page existed.
  _followSpace();
  _maybeJumpToComments();
}

void EditPageModel::_followSpace() {
  const QString id = spaceId();
  // The same space with a live connection, or still no space, needs nothing. Watch notifications
  // also come for other reasons, such as another selected member, and would otherwise resubscribe
  // each time.
  if (id == _capabilitySpace && (_capability || id.isEmpty())) return;
  _capabilitySpace = id;
  disconnect(_capability);
  _capability = {};
  if (!id.isEmpty())
    _capability =
        teamCapabilityProvider(*_scope).of(id).watch(this, [this](const auto&) { Q_EMIT changed(); });
}

bool EditPageModel::isTeam() const {
  return _scope && watchProvider(*_scope).state().isTeamType;
}

QString EditPageModel::spaceId() const {
  if (!_scope) return {};
  const WatchState& w = watchProvider(*_scope).state();
  return w.virtualInfoObject ? w.virtualInfoObject->id : QString();
}

bool EditPageModel::spaceHasEntry() const {
  // Implies a bound scope, a space view and a present entry, so spaceName and spaceAvatar may
  // dereference the entry after it.
  return isTeam() && virtualProvider(*_scope).state().currentVirtualObject.has_value();
}

QString EditPageModel::spaceName() const {
  if (spaceHasEntry()) {
    const QString name = virtualProvider(*_scope).state().currentVirtualObject->name;
    if (!name.isEmpty()) return name;
  }
  return tr2("My records", "我的记录");
}

QString EditPageModel::spaceAvatar() const {
  return spaceHasEntry() ? virtualProvider(*_scope).state().currentVirtualObject->avatar.url() : QString();
}

QString EditPageModel::spaceGlyph() const {
  return avatarGlyph(spaceName(), tr2("Me", "我"));
}

// Refuses only when loaded capabilities reserve posting for admins and the user is not among them.
// A personal view, a missing space id or capabilities not loaded yet all count as allowed.
bool EditPageModel::_canPostHere() const {
  if (!isTeam()) return true;
  const QString id = spaceId();
  if (id.isEmpty()) return true;
  const TeamCapabilityState& cap = teamCapabilityProvider(*_scope).stateOf(id);
  if (!cap.team) return true;
  if (!cap.team->postAdminOnly) return true;
  const UserInfoState& user = userInfoProvider(*_scope).state();
  // Without a loaded user an empty id is looked up, which matches no real admin id.
  return cap.team->adminIds.contains(user.user ? user.user->id : QString());
}

bool EditPageModel::composing() const {
  return _scope && composingProvider(*_scope).state();
}

QString EditPageModel::progressText() const {
  return _scope ? publishProgressProvider(*_scope).state().value_or(QString()) : QString();
}

std::optional<ContentInfo> EditPageModel::_displayedTeamCard(const SpaceFeedState& feed,
                                                             const WatchState& watch) {
  if (feed.items.isEmpty()) return std::nullopt;
  // The first record of the selected member is shown, else the first of the feed. With records by
  // A, B and B and B selected, it is the second one.
  for (const ContentInfo& c : feed.items) {
    if (c.userId == watch.selectedUserId) return c;
  }
  return feed.items.first();
}

std::optional<ContentInfo> EditPageModel::tabRecord() const {
  if (!_scope) return std::nullopt;
  if (isTeam()) return _displayedTeamCard(spaceFeedProvider(*_scope).state(), watchProvider(*_scope).state());
  const PublishState& draft = publishProvider(*_scope).state();
  // Outside a space only a draft that edits an existing record has comments to show. A new one has
  // no record behind it.
  if (draft.infoSetting.getType != PublishGetType::update) return std::nullopt;
  // Assembled from the draft, with just the fields set here. Others, such as media, keep their
  // defaults, so this is not a full record.
  ContentInfo c;
  c.id = draft.infoSetting.id;
  c.userId = draft.infoSetting.userId;
  c.commentCount = draft.infoSetting.commentCount;
  c.createdTime = draft.infoSetting.createdTime;
  c.content = draft.contentSetting.content;
  return c;
}

QString EditPageModel::displayedRecordId() const {
  if (!isTeam()) return {};
  const auto shown = _displayedTeamCard(spaceFeedProvider(*_scope).state(), watchProvider(*_scope).state());
  return shown ? shown->id : QString();
}

bool EditPageModel::tabVisible() const {
  // Editing and composing both hide the tab, and a record without an id has no comments to open.
  if (!_scope || editorControllerProvider(*_scope).state().viewStatus == EditorViewStatus::editable)
    return false;
  if (composing()) return false;
  const auto record = tabRecord();
  return record && !record->id.isEmpty();
}

bool EditPageModel::tabDot() const {
  const auto record = tabRecord();
  return record && record->commentCount > 0;
}

void EditPageModel::setHasFlip(bool on) {
  // An unchanged value emits nothing, which also stops a QML binding from echoing its own update.
  if (on == _hasFlip) return;
  _hasFlip = on;
  Q_EMIT changed();
}

void EditPageModel::_startCompose() {
  startComposing(*_scope, isTeam());
}

void EditPageModel::_cancelCompose() {
  // Both are needed: the flag and the view status are separate states, and either one alone keeps
  // the comments tab hidden.
  composingProvider(*_scope).stop();
  editorControllerProvider(*_scope).setEditMode(EditorViewStatus::viewOnly);
}

// First half of posting: checks the draft, fills in the preview texts and asks for confirmation.
// Nothing is sent until answerPreview is called with true.
void EditPageModel::_publish() {
  if (!_scope || postBusy()) return;
  const PublishState draft = publishProvider(*_scope).state();
  const QString text = draft.contentSetting.content.trimmed();
  // Text of blanks and line breaks counts as empty, but media alone is enough to post.
  if (text.isEmpty() && draft.aVSetting.uploadedList.isEmpty()) {
    toastProvider(*_scope).fail(tr2("Write something before posting", "写点什么再发吧"));
    return;
  }
  // Set together before the signals: the busy flag lasts until the preview is refused or the post
  // ends, the awaiting flag only until the first answer.
  _publishBusy = true;
  _awaitingPreview = true;
  QString target;
  if (isTeam()) {
    const auto& entry = virtualProvider(*_scope).state().currentVirtualObject;
    target = entry ? entry->name : tr2("Space", "空间");
  } else {
    target = tr2("My records", "我的记录");
  }
  _previewTitle = tr2(QStringLiteral("Post to \"%1\"").arg(target), QStringLiteral("发到「%1」").arg(target));
  _previewText = text;
  const int n = int(draft.aVSetting.uploadedList.size());
  _previewMediaLine = n > 0 ? tr2(QStringLiteral("Includes %1 photos/videos").arg(n),
                                  QStringLiteral("含 %1 张图片/视频").arg(n))
                            : QString();
  Q_EMIT previewChanged();
  Q_EMIT changed();
  // Comes after previewChanged, so a dialog opened by this signal reads texts that are already
  // complete.
  Q_EMIT previewRequested();
}

void EditPageModel::answerPreview(bool confirmed) {
  // Only the first answer counts. A dialog that reports both its button and its closing would
  // otherwise post twice or clear the busy flag during a post.
  if (!_awaitingPreview) return;
  _awaitingPreview = false;
  if (!confirmed) {
    _publishBusy = false;
    Q_EMIT changed();
    return;
  }
  // Outside a space the target is empty, which also skips the feed reload afterwards. The returned
  // task is not awaited; the coroutine carries on by itself.
  _runPublish(isTeam() ? spaceId() : QString());
}

// Second half of posting. The target is taken by value because the coroutine reads it after the
// wait, when the caller's string is gone.
QCoro::Task<void> EditPageModel::_runPublish(QString target) {
  QPointer<EditPageModel> self(this);
  RootScope& scope = *_scope;
  PublishController& draft = publishProvider(scope);
  // Taken before the wait, to tell afterwards whether the draft is still the one that was sent.
  const int generation = draft.draftGeneration();
  PublishController::Result result = PublishController::NothingPosted;
  std::exception_ptr failure;
  try {
    result = co_await draft.publish(target);
  } catch (...) {
    // Kept instead of handled on the spot, so success and failure both pass the page check and the
    // busy reset below.
    failure = std::current_exception();
  }
  // Members may be touched only after this test. If the page was destroyed during the wait, the
  // rest is skipped, toasts included.
  if (!self) co_return;
  _publishBusy = false;
  Q_EMIT changed();
  if (failure) {
    toastProvider(scope).fail(PublishController::failureText(failure));
    co_return;
  }
  if (result == PublishController::NothingPosted) {
    toastProvider(scope).fail(tr2("Write something before posting", "写点什么再发吧"));
    co_return;
  }
  // Only the draft this post took leaves composing: one started meanwhile ("Cancel", then "+")
  // stays open with its text.
  if (draft.draftGeneration() == generation) {
    composingProvider(scope).stop();
    editorControllerProvider(scope).setEditMode(EditorViewStatus::viewOnly);
  }
  // Reloads only while the target is still the space on view, so a user who moved on does not get
  // the old space's feed loaded over the new one.
  if (!target.isEmpty() && !watchProvider(scope).showsAnotherSpace(target)) {
    // The new record is the user's latest: the user becomes the member shown, so the ring, the
    // card and the status bar agree on it once the reload brings it.
    const auto& user = userInfoProvider(scope).state().user;
    if (result == PublishController::Created && user && !user->id.isEmpty())
      watchProvider(scope).selectUser(user->id);
    spaceFeedProvider(scope).load(target, selectedGroupProvider(scope).state(), true);
  }
  // A merge already told the user so; nothing new was published.
  if (result == PublishController::Created) toastProvider(scope).success(tr2("Published", "已发布"));
}

void EditPageModel::_close() {
  if (preferencesProvider(*_scope).state().isCloseInHide)
    Q_EMIT hideWindowRequested();
  else
    Q_EMIT closeWindowRequested();
}

void EditPageModel::_openComments(const ContentInfo& record) {
  QHash<QString, UserDto> members;
  // Keyed by id for the comment screen. An id listed twice keeps the later entry.
  for (const UserDto& m : watchProvider(*_scope).state().memberList) members.insert(m.id, m);
  commentProvider(*_scope).setMemo(record, members);
  // Seen up to the count this copy of the record carries, so comments added since then are not
  // covered by it.
  commentSeenProvider(*_scope).markSeen(record.id, record.commentCount);
}

void EditPageModel::_afterOpen() {
  // With the switch effect on, the router is left alone and only a page that has a flip is asked
  // to turn.
  if (preferencesProvider(*_scope).state().isSwitchEffect) {
    if (_hasFlip) Q_EMIT flipRequested();
    return;
  }
  // Over the home screen, which stays with its state until the comment screen goes back.
  Router& router = routerProvider(*_scope);
  // Already there: a second push would stack another comment screen, and going back would lead to
  // the first one.
  if (router.location() == QLatin1String("/comment")) return;
  if (router.location() == QLatin1String("/home"))
    router.push(QStringLiteral("/comment"));
  else
    router.go(QStringLiteral("/comment"));
}

void EditPageModel::_flipButton() {
  // The visibility is checked here too, so a click that arrives while editing or composing begins
  // does not open comments.
  if (!_scope || !tabVisible()) return;
  const auto record = tabRecord();
  if (!record) return;
  _openComments(*record);
  _afterOpen();
}

// True when a jump is pending for the space on view and its records are in. It only reads state,
// so it can be asked again at any time.
bool EditPageModel::_jumpReady() const {
  const PendingCommentJumpController& jump = pendingCommentJumpProvider(*_scope);
  if (!jump.pending() || !isTeam() || jump.spaceId() != spaceId()) return false;
  // Only the watched space's feed, once it holds records: a jump to another space waits until
  // that space's records are in, instead of opening a record of the space left behind.
  const SpaceFeedState& feed = spaceFeedProvider(*_scope).state();
  // The feed names its own space because it can lag behind the watched one: after a switch from A
  // to B it may still hold A's records.
  return feed.teamId == spaceId() && !feed.items.isEmpty();
}

void EditPageModel::_maybeJumpToComments() {
  // One change can reach several watches, and the flag lets them share a single queued call. A
  // jump that is not ready stays pending, and the next change of the space, the feed or the jump
  // tries again.
  if (!_scope || _jumpQueued || !_jumpReady()) return;
  // After the current frame, while the page is still there.
  _jumpQueued = true;
  QTimer::singleShot(0, this, [this] {
    _jumpQueued = false;
    // Asked again because the space or the feed may have changed before the timer ran. The jump
    // then stays pending for a later try.
    if (!_jumpReady()) return;
    PendingCommentJumpController& jump = pendingCommentJumpProvider(*_scope);
    // The id is read before the clear. The clear comes before anything is opened, because
    // selecting a member notifies the watches again, and a jump still pending would be queued a
    // second time.
    const QString id = jump.recordId();
    jump.clear();
    // The comments of the record the notice names. When the feed shows it, its author is the
    // member shown, so the strip, the pager and the comments tab agree with the comments.
    const QList<ContentInfo>& items = spaceFeedProvider(*_scope).state().items;
    const auto it =
        std::find_if(items.cbegin(), items.cend(), [&](const ContentInfo& c) { return c.id == id; });
    // The record can be missing from the loaded feed, and is then fetched by its id.
    if (it == items.cend()) {
      _openNamedRecord(id, spaceId());
      return;
    }
    // A copy, because selecting a member notifies watchers and the iterator should not have to
    // survive what they do to the feed.
    const ContentInfo record = *it;
    WatchController& watch = watchProvider(*_scope);
    if (!record.userId.isEmpty() && record.userId != watch.state().selectedUserId)
      watch.selectUser(record.userId);
    _openComments(record);
    _afterOpen();
  });
}

// Fetches a record that the feed does not hold and opens its comments. The selected member stays
// as it is. Both strings are by value, as they are used after the wait.
QCoro::Task<void> EditPageModel::_openNamedRecord(QString recordId, QString space) {
  QPointer<EditPageModel> self(this);
  RootScope* scope = _scope;
  const QString user = userInfoProvider(*scope).userId();
  try {
    const ContentInfo record = co_await contentApiProvider(*scope).getContent(recordId, space);
    // The answer is used only if the page still exists and shows the same space for the same user.
    // Otherwise the comments would open over a place the user has already left.
    if (!self || !isTeam() || spaceId() != space || userInfoProvider(*scope).userId() != user) co_return;
    _openComments(record);
    _afterOpen();
  } catch (const std::exception& e) {
    // Only logged: the jump was cleared before the fetch, so a failure is not tried again. Nothing
    // here touches the page, which may be gone by now.
    qCWarning(lcMainPage).noquote() << QStringLiteral("[home] 打开记录评论失败: ") +
                                           QString::fromUtf8(e.what());
  }
}

}  // namespace quarn
