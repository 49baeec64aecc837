/*
 * Joins the comment controller's state to the QML screen: state flows out through properties and
 * signals, and gestures flow back as controller and service calls. attach() supplies the scope and
 * the controller, and until it has run the state accessors fall back to empty values. Changes of
 * comment or user state pass through _onState, which syncs the list first, then emits changed,
 * then lets auto-locate look for its row. The coroutines hold a QPointer to the model and check it
 * after each wait, because the screen can be destroyed while a request is pending.
 */
#include "features/comment/comment_page_model.h"

#include "app/router.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "core/window/window_visible_controller.h"
#include "features/comment/comment_controller.h"
#include "features/comment/interaction_info_controller.h"
#include "features/editor/presentation/publish_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/user/user_info_controller.h"

#include <QQmlEngine>

#include <algorithm>

namespace quarn {

CommentPageModel::CommentPageModel(QObject* parent) : QObject(parent) {}

CommentPageModel::~CommentPageModel() = default;

void CommentPageModel::componentComplete() {
  // Attaching waits until QML has assigned the initial properties, so an inFront set in the markup
  // is already known when polling is first gated. Without a root scope the model stays detached.
  if (RootScope* scope = RootScope::of(qmlEngine(this))) attach(*scope);
}

void CommentPageModel::attach(RootScope& scope) {
  // A second attach does nothing, even with another scope, so the watchers below are registered
  // only once.
  if (_scope) return;
  _scope = &scope;
  _ctl = &commentProvider(scope);
  _ctl->watch(this, [this](const MemoState&) { _onState(); });
  // The list sync takes the signed-in user's id, so a change of user must resync the rows even
  // when the comments stay the same.
  userInfoProvider(scope).watch(this, [this](const UserInfoState&) { _onState(); });
  WindowVisibleController& visible = windowVisibleProvider(scope);
  visible.watch(this, [this](const bool& v) { gatePolling(v, false); });
  // Any change of the user preferences takes a shown comment screen back to the home route.
  // On the page flip's back face the home route is where it is already: going there again would
  // build the home screen anew (its socket, its space, this face); animation mode turned off
  // brings the main page to the front by itself.
  preferencesProvider(scope).watch(this, [this](const UserPreferences&) {
    if (_inFront && routerProvider(*_scope).location() == QLatin1String("/comment")) emit leaveRequested();
  });
  gatePolling(visible.state(), true);
  // Fills the list from the state as it stands now, instead of at the next change.
  _onState();
}

QString CommentPageModel::memoId() const {
  return _ctl ? _ctl->state().memoId() : QString();
}
bool CommentPageModel::hasMore() const {
  return _ctl && _ctl->state().hasMore();
}
bool CommentPageModel::isReply() const {
  return _ctl && _ctl->state().isReply;
}
QString CommentPageModel::replyNickname() const {
  if (!_ctl || !_ctl->state().commentReplyInformationHolder) return {};
  return _ctl->state().commentReplyInformationHolder->nickname;
}
int CommentPageModel::newCount() const {
  return _ctl ? int(_ctl->state().newCommentIds.size()) : 0;
}
int CommentPageModel::navIndex() const {
  const int n = newCount();
  // The stored index is not corrected when the list of new ids shrinks, so it is clamped on
  // reading: a stored 4 with three ids left reads as 2. The zero case must come first, because
  // std::clamp with an upper bound of -1 below the lower bound 0 is undefined.
  return n == 0 ? 0 : std::clamp(_navIndex, 0, n - 1);
}
bool CommentPageModel::polling() const {
  return _timer && _timer->isActive();
}

void CommentPageModel::_onState() {
  const QString me = _scope ? userInfoProvider(*_scope).userId() : QString();
  // The sync must precede changed: `empty` reads the list's row count and is announced by that
  // signal.
  _list.sync(_ctl ? _ctl->state().comments() : QList<CommentInfo>{}, me);
  emit changed();
  _maybeAutoLocate();
}

void CommentPageModel::_maybeAutoLocate() {
  if (!_ctl) return;
  const MemoState& s = _ctl->state();
  const QString id = s.memoId();
  // Another record drops the previous one's cursor, highlight and footer. This has to happen
  // before navTo(0) below, or the highlight set there would be wiped.
  if (id != _lastShown) {
    _lastShown = id;
    _highlightId.clear();
    _navIndex = 0;
    emit highlightChanged();
    _setFooter(QStringLiteral("idle"));
  }
  // Jumps once per record. The id is remembered only when there was something to jump to, so new
  // ids that arrive with a later poll still trigger the first jump, while further polls leave the
  // user's scroll position alone.
  if (id.isEmpty() || id == _lastAutoLocated || s.newCommentIds.isEmpty()) return;
  _lastAutoLocated = id;
  navTo(0);
}

void CommentPageModel::navTo(int index) {
  if (!_ctl) return;
  const QStringList& ids = _ctl->state().newCommentIds;
  if (ids.isEmpty()) return;
  // With three ids, an index of 7 becomes 2 and -1 becomes 0, so callers may step past either end.
  _navIndex = std::clamp(index, 0, int(ids.size()) - 1);
  _highlightId = ids[_navIndex];
  emit highlightChanged();
  const int row = _list.indexOf(_highlightId);
  // A new id may have no row in the list; it still becomes the highlight, but the view is not
  // asked to scroll.
  if (row >= 0) emit revealRequested(row);
}

void CommentPageModel::setInFront(bool inFront) {
  if (_inFront == inFront) return;
  _inFront = inFront;
  emit inFrontChanged();
  // Passing true means that coming to the front restarts the interval without an immediate
  // refresh.
  gatePolling(_visible, true);
}

void CommentPageModel::gatePolling(bool visible, bool initial) {
  _visible = visible;
  // The old timer is dropped on each call, so hiding the screen ends polling and showing it starts
  // a full 5 s interval.
  _timer.reset();
  if (_scope && visible && _inFront) {
    _timer = _scope->platform().clock->createTimer();
    connect(_timer.get(), &ClockTimer::timeout, this, [this] {
      if (_inFront && _ctl) _ctl->silentRefresh();
    });
    _timer->start(std::chrono::seconds(5), false);
    // Only a change of the window's visibility refreshes at once; attach and setInFront wait for
    // the first tick.
    if (!initial && _ctl) _ctl->silentRefresh();
  }
  emit pollingChanged();
}

void CommentPageModel::refresh() {
  _refresh();
}
QCoro::Task<> CommentPageModel::_refresh() {
  QPointer<CommentPageModel> self(this);
  if (!_ctl) co_return;
  _setPull(QStringLiteral("refreshing"));
  co_await _ctl->loadMore(LoadCommentType::refresh);
  if (!self) co_return;
  const bool failed = _ctl->state().commentRefreshStatus == CommentRefreshStatus::failure;
  // The outcome stays in the header for 600 ms.
  _setPull(failed ? QStringLiteral("failed") : QStringLiteral("done"));
  if (_scope) {
    // The timer is a member because it has to outlive this coroutine; a local one would be
    // destroyed on return and the header would never go back to idle.
    _pullHold = _scope->platform().clock->createTimer();
    connect(_pullHold.get(), &ClockTimer::timeout, this, [this] { _setPull(QStringLiteral("idle")); });
    _pullHold->start(std::chrono::milliseconds(600), true);
  }
  emit refreshFinished(failed);
}

bool CommentPageModel::headerInFlow() const {
  return _pullState != QLatin1String("idle") && _pullState != QLatin1String("ready");
}

void CommentPageModel::_setPull(const QString& pull) {
  if (_pullState == pull) return;
  _pullState = pull;
  emit pullStateChanged();
}

void CommentPageModel::pullMoved(qreal overshoot, bool dragging) {
  // Past 50 px while held it is ready; drawn back above that it is not.
  constexpr qreal kTrigger = -50;
  // While held, -60 turns idle into ready, and drawing back to -40 turns it into idle again;
  // exactly -50 changes neither. The other states match no branch, so a drag during a refresh
  // cannot arm a second one.
  if (_pullState == QLatin1String("idle") && dragging && overshoot < kTrigger)
    _setPull(QStringLiteral("ready"));
  else if (_pullState == QLatin1String("ready") && overshoot > kTrigger)
    _setPull(QStringLiteral("idle"));
}

void CommentPageModel::pullReleased() {
  if (_pullState == QLatin1String("ready")) refresh();
}

void CommentPageModel::endReached() {
  if (empty() || !hasMore()) return;
  loadMoreTop();
}

void CommentPageModel::setEmojiOpen(bool open) {
  if (_emojiOpen == open) return;
  _emojiOpen = open;
  emit emojiOpenChanged();
}

void CommentPageModel::tapBody() {
  setEmojiOpen(false);
  if (isReply()) cancelReply();
}

bool CommentPageModel::closePanelOrReply() {
  // Closes one layer per call: with both open, the first call closes the panel, the second leaves
  // reply mode and the third returns false. tapBody closes both at once.
  if (_emojiOpen) {
    setEmojiOpen(false);
    return true;
  }
  if (!isReply()) return false;
  cancelReply();
  return true;
}

void CommentPageModel::_setFooter(const QString& footer) {
  if (_footerState == footer) return;
  _footerState = footer;
  emit footerStateChanged();
}

void CommentPageModel::loadMoreTop() {
  // The footer state doubles as the lock against a second page request. Opening another record
  // resets it to idle, so that record can load its own page while the earlier request is still
  // pending.
  if (!_ctl || _footerState == QLatin1String("loading")) return;
  _loadMoreTop();
}
QCoro::Task<> CommentPageModel::_loadMoreTop() {
  QPointer<CommentPageModel> self(this);
  if (!_ctl) co_return;
  const QString memoId = _ctl->state().memoId();
  _setFooter(QStringLiteral("loading"));
  co_await _ctl->loadMore(LoadCommentType::loadMore);
  if (!self) co_return;
  const bool more = _ctl->state().hasMore();
  // A record opened meanwhile has already put the footer back to idle.
  if (_ctl->state().memoId() == memoId) _setFooter(more ? QStringLiteral("idle") : QStringLiteral("noMore"));
  emit loadMoreFinished(more);
}

void CommentPageModel::loadReplies(const QString& threadId) {
  if (_ctl) _ctl->loadReplies(threadId);
}
void CommentPageModel::loadMoreReplies(const QString& threadId) {
  if (_ctl) _ctl->loadMoreReplies(threadId);
}
void CommentPageModel::collapseReplies(const QString& threadId) {
  if (_ctl) _ctl->collapseReplies(threadId);
}

void CommentPageModel::replyTo(const QString& threadId, const QString& commentId) {
  if (!_ctl) return;
  for (const CommentInfo& t : _ctl->state().comments()) {
    if (t.id != threadId) continue;
    const CommentInfo* target = t.id == commentId ? &t : nullptr;
    for (const CommentInfo& r : t.secondaryComments)
      if (r.id == commentId) target = &r;
    // The thread's id is passed as the root even when a reply is answered: reply "r2" in thread
    // "t1" gives root "t1" and target "r2". An id not found in the thread leaves the current mode
    // unchanged.
    if (target) _ctl->clickReply(t.id, target->createdTime, target->id, target->nickname, target->userId);
    return;
  }
}

void CommentPageModel::cancelReply() {
  if (_ctl) _ctl->cancelReply();
}

QString CommentPageModel::topAuthorOf(const QString& threadId) const {
  if (!_ctl) return {};
  for (const CommentInfo& t : _ctl->state().comments())
    if (t.id == threadId) return t.nickname;
  return {};
}

void CommentPageModel::send(const QString& text) {
  if (_sending || text.isEmpty() || !_ctl) return;
  _send(text);
}

QCoro::Task<> CommentPageModel::_send(QString text) {
  QPointer<CommentPageModel> self(this);
  _sending = true;
  emit sendingChanged();
  const MemoState& s = _ctl->state();
  // Kept from before the wait, since another record may be open when the answer arrives: the
  // counts go to the record posted to, and reply mode is cancelled only if that record is still
  // the open one.
  const QString memoId = s.memoId();
  CommentSendArgs args{text, memoId, std::nullopt, std::nullopt, std::nullopt};
  if (const auto& target = s.commentReplyInformationHolder) {
    args.replyUserId = target->userId;
    args.rootCommentId = target->rootCommentId;
    args.replyCommentId = target->commentId;
  }
  RootScope* scope = _scope;
  const bool ok = co_await interactionInfoProvider(*scope).commentSent(args);
  if (!self) co_return;
  // Cleared on failure too, so the user can send again; reply mode and the emoji panel then stay
  // as they were.
  _sending = false;
  emit sendingChanged();
  if (ok) {
    // The comment count rises once, only for an accepted comment.
    publishProvider(*scope).bumpCommentCount(memoId);
    spaceFeedProvider(*scope).patchCommentCount(memoId);
    if (_ctl->state().memoId() == memoId) _ctl->cancelReply();
    // The comment is out: the emoji panel goes with the draft it was open for.
    setEmojiOpen(false);
  }
  emit sendFinished(ok);
}

void CommentPageModel::deleteComment(const QString& threadId, const QString& commentId) {
  if (!_ctl || !_ctl->state().memoHolder) return;
  const ContentInfo& memo = _ctl->state().memoHolder->memo;
  for (const CommentInfo& t : _ctl->state().comments()) {
    if (t.id != threadId) continue;
    CommentDeleteArgs a;
    a.commentId = commentId;
    a.contentCreatedTime = memo.createdTime;
    a.contentId = memo.id;
    a.teamId = memo.teamId;
    // A top-level comment sends only its own creation time; a reply also names the comment it
    // answered, or "" when it has none recorded.
    if (t.id == commentId) {
      a.commentCreatedTime = t.createdTime;
    } else {
      for (const CommentInfo& r : t.secondaryComments)
        if (r.id == commentId) {
          a.commentCreatedTime = r.createdTime;
          a.toCommentId = r.replyCommentId.value_or(QString());
        }
    }
    interactionInfoProvider(*_scope).commentDeleted(a);
    return;
  }
}

}  // namespace quarn
