/*
 * Turns comment pages from the content API into the list held in the state and keeps it consistent
 * while answers overlap with user actions. setMemo resets the bookkeeping of the open record and
 * ends in loadMore. A refresh or silent reload carries opened threads over, then hands the fresh
 * rows to _refillChangedThreads. Whole lists go out through _publishList, which also recomputes
 * the new ids; reply loads and collapses go through _patchThread. After a wait the coroutines look
 * the state up again, since the record, the thread or the controller itself may be gone.
 */
#include "features/comment/comment_controller.h"

#include "core/state/root_scope.h"
#include "features/comment/comment_seen_controller.h"
#include "features/editor/data/content_api.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"

#include <QPointer>

#include <algorithm>

namespace quarn {

namespace {

// No cursor asks for the first page, so a thread whose tail cursor is empty is re-read from its
// start.
std::optional<QString> cursorOrNone(const QString& cursor) {
  return cursor.isEmpty() ? std::nullopt : std::optional<QString>(cursor);
}

// Each id once, first occurrence kept.
QList<CommentInfo> uniqueById(QList<CommentInfo> list, QSet<QString> seen = {}) {
  QList<CommentInfo> out;
  out.reserve(list.size());
  for (CommentInfo& c : list) {
    // Ids passed in `seen` are dropped as well: with a seen and the list a, b, b, only one b
    // remains.
    if (seen.contains(c.id)) continue;
    seen.insert(c.id);
    out << std::move(c);
  }
  return out;
}

}  // namespace

CommentController::CommentController(std::function<ContentApi&()> api, CommentSeenController& seen,
                                     std::function<QString()> signedInUserId, QObject* parent)
    : Holder(MemoState{}, parent),
      _apiSource(std::move(api)),
      _seen(seen),
      _signedInUserId(std::move(signedInUserId)) {}

CommentInfo CommentController::_toInfo(const Comment& comment) const {
  return toCommentInfo(comment, state().memberMap, isChineseText());
}

// Fetched comments and replies pass through here, so an answer requested before a local deletion
// cannot bring the deleted id back.
QList<CommentInfo> CommentController::_convert(const QList<Comment>& comments) const {
  QList<CommentInfo> out;
  out.reserve(comments.size());
  for (const Comment& c : comments)
    if (!_deleted.contains(c.id)) out << _toInfo(c);
  return out;
}

// Keeps the reply count of `fresh` but the synced count of `shown`. With 5 against 3, the
// difference tells _refillChangedThreads that the thread has changed.
CommentInfo CommentController::_inheritThread(CommentInfo fresh, const CommentInfo& shown) {
  fresh.repliesLoaded = true;
  fresh.secondaryComments = shown.secondaryComments;
  fresh.replyPageState = shown.replyPageState;
  fresh.replyTailCursor = shown.replyTailCursor;
  fresh.replyTailStart = shown.replyTailStart;
  fresh.syncedReplyCount = shown.syncedReplyCount;
  return fresh;
}

// A comment a with 2 replies followed by b with none gives "a:2,b:0". Order matters, so a
// reordering alone changes the result.
QString CommentController::_fingerprint(const QList<CommentInfo>& list) {
  QStringList parts;
  parts.reserve(list.size());
  for (const CommentInfo& c : list) parts << c.id + u':' + QString::number(c.replyCount);
  return parts.join(u',');
}

// The pointer leads into the current state's list, so it must not be used after a setState or a
// wait; callers search again instead. Null when the id is not a top-level comment.
const CommentInfo* CommentController::_findThread(const QString& threadId) const {
  for (const CommentInfo& c : state().comments())
    if (c.id == threadId) return &c;
  return nullptr;
}

// Applies `change` to a copy of the list and publishes it; an id that is no longer listed leaves
// the state untouched. The new ids are not recomputed, as replies do not take part in them.
void CommentController::_patchThread(const QString& threadId,
                                     const std::function<CommentInfo(const CommentInfo&)>& change) {
  QList<CommentInfo> list = state().comments();
  for (CommentInfo& c : list) {
    if (c.id != threadId) continue;
    c = change(c);
    MemoState::Change holder;
    holder.commentInfoHolder = CommentInfoHolder{std::move(list)};
    setState(state().copyWith(holder));
    return;
  }
}

// Without a watermark nothing counts as new. Otherwise a comment must be by someone else and
// strictly later: with a watermark of 10:00, one from 10:00 is not new and one from 10:01 is.
QStringList CommentController::_computeNewIds(const QList<CommentInfo>& list) const {
  QStringList ids;
  const std::optional<QDateTime>& watermark = state().seenWatermark;
  if (!watermark) return ids;
  const QString me = _signedInUserId();
  for (const CommentInfo& c : list)
    if (c.userId != me && c.createdTime && *c.createdTime > *watermark) ids << c.id;
  return ids;
}

void CommentController::_publishList(QList<CommentInfo> list, MemoState::Change extra) {
  // Must precede the move below, which hands the list over.
  extra.newCommentIds = _computeNewIds(list);
  extra.commentInfoHolder = CommentInfoHolder{std::move(list)};
  setState(state().copyWith(extra));
}

QCoro::Task<> CommentController::setMemo(ContentInfo memo, QHash<QString, UserDto> members) {
  // The controller can be destroyed while a coroutine is suspended. The guarded pointer turns null
  // then, and it is tested after a wait before members are touched.
  QPointer<CommentController> self(this);
  // Read before markSeenTime, so new comments are measured against the earlier visit and not
  // against this one.
  const QDateTime watermark = co_await _seen.watermark(memo.id);
  if (!self) co_return;
  _seen.markSeenTime(memo.id);
  // Deletions and counters belong to the previous record. They are cleared only after the wait,
  // directly before the new state replaces the old one.
  _deleted.clear();
  _collapses.clear();
  _replyDeletions.clear();
  MemoState fresh;
  fresh.memoHolder = MemoInformationHolderForComment{std::move(memo)};
  fresh.memberMap = std::move(members);
  if (watermark.isValid()) fresh.seenWatermark = watermark;
  setState(std::move(fresh));
  co_await loadMore(LoadCommentType::refresh);
}

QCoro::Task<> CommentController::loadMore(LoadCommentType type) {
  QPointer<CommentController> self(this);
  const QString memoId = state().memoId();
  // With no record open there is nothing to request: the list is emptied and the refresh still
  // ends in success.
  if (!state().memoHolder || memoId.isEmpty()) {
    MemoState::Change c;
    c.commentRefreshStatus = CommentRefreshStatus::success;
    _publishList({}, c);
    co_return;
  }
  const bool more = type == LoadCommentType::loadMore;
  // An empty cursor means the last page has been read, so success is reported without a request
  // and the list stays.
  if (more && state().nextPageState.isEmpty()) {
    MemoState::Change c;
    c.commentRefreshStatus = CommentRefreshStatus::success;
    setState(state().copyWith(c));
    co_return;
  }
  QList<CommentInfo> fresh;
  try {
    const std::optional<QString> cursor = more ? std::optional<QString>(state().nextPageState) : std::nullopt;
    const CommentPage page = co_await _api().topComments(memoId, cursor);
    if (!self || !_stillOn(memoId)) co_return;
    fresh = _convert(page.comments);
    QList<CommentInfo> list;
    if (more) {
      // Pages shift as comments arrive: a next page may repeat ids already shown.
      list = state().comments();
      QSet<QString> shown;
      for (const CommentInfo& c : list) shown.insert(c.id);
      list += uniqueById(fresh, shown);
    } else {
      // Opened threads keep their replies across a refresh. The pointers lead into the current
      // list and stay valid because the state is not replaced before they are used.
      QHash<QString, const CommentInfo*> open;
      for (const CommentInfo& c : state().comments())
        if (c.repliesLoaded) open.insert(c.id, &c);
      for (CommentInfo& c : fresh)
        if (const CommentInfo* shown = open.value(c.id)) c = _inheritThread(std::move(c), *shown);
      fresh = uniqueById(std::move(fresh));
      // Copied, not moved: `fresh` is needed again for the refill after the list is published.
      // Unlike a silent reload, a refresh drops rows that are not on the first page.
      list = fresh;
    }
    MemoState::Change c;
    c.nextPageState = page.nextPageState.value_or(QString());
    c.commentRefreshStatus = CommentRefreshStatus::success;
    _publishList(std::move(list), c);
  } catch (const std::exception&) {
    if (self && _stillOn(memoId)) {
      MemoState::Change c;
      // Only the status changes, so the comments already shown stay after a failed load.
      c.commentRefreshStatus = CommentRefreshStatus::failure;
      setState(state().copyWith(c));
    }
    co_return;
  }
  if (!more) co_await _refillChangedThreads(std::move(fresh), memoId);
}

QCoro::Task<> CommentController::silentRefresh() {
  QPointer<CommentController> self(this);
  const QString memoId = state().memoId();
  if (!state().memoHolder || memoId.isEmpty()) co_return;
  QList<CommentInfo> fresh;
  try {
    const CommentPage page = co_await _api().topComments(memoId, std::nullopt);
    if (!self || !_stillOn(memoId)) co_return;
    const QList<CommentInfo>& current = state().comments();
    QHash<QString, const CommentInfo*> open;
    for (const CommentInfo& c : current)
      if (c.repliesLoaded) open.insert(c.id, &c);
    fresh = _convert(page.comments);
    for (CommentInfo& c : fresh)
      if (const CommentInfo* shown = open.value(c.id)) c = _inheritThread(std::move(c), *shown);
    fresh = uniqueById(std::move(fresh));
    QSet<QString> onPage;
    for (const CommentInfo& c : fresh) onPage.insert(c.id);
    // The fresh page leads and shown comments missing from it follow in their old order: b, c, d
    // with a page of a, b becomes a, b, c, d.
    QList<CommentInfo> merged = fresh;
    for (const CommentInfo& c : current)
      if (!onPage.contains(c.id)) merged << c;
    // Same ids, order and counts end the reload here, with nothing published and no thread
    // re-read.
    if (_fingerprint(merged) == _fingerprint(current)) co_return;
    MemoState::Change c;
    // With comments already shown, the stored cursor may lie several pages further on. Taking the
    // first page's cursor would send loadMore back over pages it has read.
    if (current.isEmpty()) c.nextPageState = page.nextPageState.value_or(QString());
    _publishList(std::move(merged), c);
  } catch (const std::exception&) {
    co_return;
  }
  co_await _refillChangedThreads(std::move(fresh), memoId);
}

// Parameters are taken by value because the coroutine reads them after suspending, when a caller's
// reference might have died. Threads are re-read one after another.
QCoro::Task<> CommentController::_refillChangedThreads(QList<CommentInfo> list, QString memoId) {
  QPointer<CommentController> self(this);
  for (const CommentInfo& entry : list) {
    if (!entry.fullyRead() || entry.replyCount == entry.syncedReplyCount) continue;
    if (!self || !_stillOn(memoId)) co_return;
    co_await _refillReplies(entry.id);
  }
}

// Re-reads a thread from its last known page to the end, keeping the replies before it. With 20
// replies before the tail, a tail page now holding 10 and a new page holding 2, the thread ends
// with 32 replies and its tail starts at 30.
QCoro::Task<> CommentController::_refillReplies(QString threadId) {
  QPointer<CommentController> self(this);
  const QString memoId = state().memoId();
  if (!state().memoHolder || _syncMark.contains(threadId)) co_return;
  const CommentInfo* thread = _findThread(threadId);
  if (!thread || !thread->fullyRead()) co_return;
  // Allows one refill per thread at a time. The mark is removed after success and failure alike,
  // otherwise the thread could not be refilled again.
  _syncMark.insert(threadId);
  const int oldCount = thread->replyCount;
  const int deletionsBefore = _replyDeletions.value(threadId);
  // The clamp keeps the tail start within the list before it is used as a length.
  const int keep = std::clamp(thread->replyTailStart, 0, int(thread->secondaryComments.size()));
  const QList<CommentInfo> kept = thread->secondaryComments.mid(0, keep);
  const QString startCursor = thread->replyTailCursor;
  QString cursor = startCursor;
  QString tailCursor = startCursor;
  int tailStart = keep;
  QList<CommentInfo> fetched;
  bool ok = true;
  try {
    for (int request = 0; request < kMaxPageRequests; ++request) {
      const CommentPage page = co_await _api().commentReplies(threadId, cursorOrNone(cursor));
      if (!self) co_return;
      if (!_stillOn(memoId)) {
        // Leaves the loop instead of returning, so that the mark is still removed below.
        ok = false;
        break;
      }
      const QString next = page.nextPageState.value_or(QString());
      if (next.isEmpty()) {
        tailCursor = cursor;
        // Taken before the last page is appended, so it is the index of that page's first reply.
        tailStart = keep + int(fetched.size());
        fetched += _convert(page.comments);
        break;
      }
      fetched += _convert(page.comments);
      cursor = next;
    }
  } catch (const std::exception&) {
    ok = false;
  }
  if (!self) co_return;
  _syncMark.remove(threadId);
  if (!ok) co_return;
  // Replies deleted while the pages were on their way stay deleted.
  QList<CommentInfo> replies;
  const QList<CommentInfo> read = kept + fetched;
  // Fixed copy for the comparison, since tailStart shrinks in the loop while `i` still counts
  // unfiltered replies. A deleted reply at index 5 moves a tail start of 20 to 19.
  const int readTailStart = tailStart;
  for (qsizetype i = 0; i < read.size(); ++i) {
    if (!_deleted.contains(read[i].id))
      replies << read[i];
    else if (i < readTailStart)
      --tailStart;
  }
  const int deletedMeanwhile = _replyDeletions.value(threadId) - deletionsBefore;
  _patchThread(threadId, [&](const CommentInfo& t) {
    // A thread collapsed meanwhile stays closed.
    if (!t.repliesLoaded) return t;
    CommentInfo::ThreadChange c;
    c.secondaryComments = replies;
    c.replyPageState = QString();
    c.replyTailCursor = tailCursor;
    c.replyTailStart = tailStart;
    c.replyCount = int(replies.size());
    // Remembers the higher count when fewer replies could be read. With a count of 12 and 11
    // replies read, 12 is kept, so the next reload reporting 12 does not trigger another refill.
    // Replies deleted during the read are subtracted first.
    c.syncedReplyCount = std::max(int(replies.size()), oldCount - deletedMeanwhile);
    return t.copyWith(c);
  });
}

QCoro::Task<> CommentController::loadReplies(QString threadId) {
  QPointer<CommentController> self(this);
  const QString memoId = state().memoId();
  const CommentInfo* thread = _findThread(threadId);
  if (!state().memoHolder || !thread || thread->repliesLoaded) co_return;
  // A thread is closed both before its first load and after a collapse, so only this counter
  // reveals a collapse during the wait.
  const int collapses = _collapses.value(threadId);
  try {
    const CommentPage page = co_await _api().commentReplies(threadId, std::nullopt);
    if (!self || !_stillOn(memoId)) co_return;
    // Opened by a quicker answer (and maybe paged on since), or collapsed meanwhile: this first
    // page is stale.
    const CommentInfo* now = _findThread(threadId);
    if (!now || now->repliesLoaded || _collapses.value(threadId) != collapses) co_return;
    const QList<CommentInfo> replies = _convert(page.comments);
    const QString next = page.nextPageState.value_or(QString());
    _patchThread(threadId, [&](const CommentInfo& t) {
      CommentInfo::ThreadChange c;
      c.secondaryComments = replies;
      c.repliesLoaded = true;
      c.replyPageState = next;
      // The first page is also the tail for now: a refill keeps nothing and starts without a
      // cursor.
      c.replyTailCursor = QString();
      c.replyTailStart = 0;
      // The loaded size replaces the count only once the thread is complete; while pages remain,
      // the earlier count stands.
      if (next.isEmpty()) {
        c.replyCount = int(replies.size());
        c.syncedReplyCount = std::max(int(replies.size()), t.replyCount);
      }
      return t.copyWith(c);
    });
  } catch (const std::exception&) {
  }
}

QCoro::Task<> CommentController::loadMoreReplies(QString threadId) {
  QPointer<CommentController> self(this);
  const QString memoId = state().memoId();
  const CommentInfo* thread = _findThread(threadId);
  if (!state().memoHolder || !thread || !thread->repliesLoaded || thread->replyPageState.isEmpty()) co_return;
  const QString asked = thread->replyPageState;
  try {
    const CommentPage page = co_await _api().commentReplies(threadId, asked);
    if (!self || !_stillOn(memoId)) co_return;
    const CommentInfo* now = _findThread(threadId);
    // Two calls may ask for the same page. The first answer moves the cursor on, so the second no
    // longer matches and is not appended twice.
    if (!now || !now->repliesLoaded || now->replyPageState != asked) co_return;
    const QList<CommentInfo> more = _convert(page.comments);
    const QString next = page.nextPageState.value_or(QString());
    _patchThread(threadId, [&](const CommentInfo& t) {
      CommentInfo::ThreadChange c;
      const QList<CommentInfo> replies = t.secondaryComments + more;
      c.secondaryComments = replies;
      // The appended page becomes the tail: with 10 replies shown and 5 arriving, it starts at 10
      // and is re-read with the cursor just used.
      c.replyTailStart = int(t.secondaryComments.size());
      c.replyTailCursor = asked;
      c.replyPageState = next;
      if (next.isEmpty()) {
        c.replyCount = int(replies.size());
        c.syncedReplyCount = std::max(int(replies.size()), t.replyCount);
      }
      return t.copyWith(c);
    });
  } catch (const std::exception&) {
  }
}

QCoro::Task<> CommentController::syncRepliesToTail(QString threadId) {
  QPointer<CommentController> self(this);
  // The id is not among the shown comments, so the list is reloaded instead of a thread.
  if (!_findThread(threadId)) {
    co_await silentRefresh();
    co_return;
  }
  if (!_findThread(threadId)->repliesLoaded) co_await loadReplies(threadId);
  for (int i = 0; i < kMaxPageRequests; ++i) {
    if (!self) co_return;
    const CommentInfo* thread = _findThread(threadId);
    if (!thread || !thread->repliesLoaded || thread->replyPageState.isEmpty()) break;
    const QString before = thread->replyPageState;
    co_await loadMoreReplies(threadId);
    if (!self) co_return;
    const CommentInfo* after = _findThread(threadId);
    // loadMoreReplies swallows errors, so an unchanged cursor is the sign of a failure; going on
    // would repeat the request up to the page limit.
    if (after && after->replyPageState == before) co_return;  // no progress
  }
  // The last page may have been loaded before the reply was posted, so it is read once more. This
  // does nothing unless the thread is fully read.
  if (self) co_await _refillReplies(threadId);
}

void CommentController::collapseReplies(const QString& threadId) {
  // Counted even when the thread is still loading, which makes loadReplies discard its pending
  // answer.
  ++_collapses[threadId];
  _patchThread(threadId, [](const CommentInfo& t) { return t.collapsed(); });
}

void CommentController::removeLocal(const QString& commentId) {
  // Recorded before the search, so the id is filtered from later answers even if it is not in the
  // list now.
  _deleted.insert(commentId);
  QList<CommentInfo> list = state().comments();
  const auto top =
      std::find_if(list.begin(), list.end(), [&](const CommentInfo& c) { return c.id == commentId; });
  if (top != list.end()) {
    list.erase(top);
  } else {
    for (CommentInfo& t : list) {
      for (qsizetype i = 0; i < t.secondaryComments.size(); ++i) {
        if (t.secondaryComments[i].id != commentId) continue;
        QList<CommentInfo> replies = t.secondaryComments;
        replies.removeAt(i);
        // Lets a refill in progress subtract this deletion from the count it started with.
        ++_replyDeletions[t.id];
        CommentInfo::ThreadChange c;
        c.secondaryComments = replies;
        // A reply removed before the tail shifts it down by one: index 3 with a tail start of 10
        // gives 9. A removal inside the tail leaves the start alone.
        if (i < t.replyTailStart) c.replyTailStart = t.replyTailStart - 1;
        // Both counts fall together, 12 and 12 becoming 11 and 11, so a reload that reports 11
        // sees no change to fetch.
        if (t.syncedReplyCount > 0) c.syncedReplyCount = t.syncedReplyCount - 1;
        c.replyCount = std::max(0, t.replyCount - 1);
        t = t.copyWith(c);
        break;
      }
    }
  }
  _publishList(std::move(list));
}

void CommentController::clickReply(const QString& threadId, const std::optional<QDateTime>&,
                                   const QString& commentId, const QString& nickname, const QString& userId) {
  MemoState::Change c;
  c.isReply = true;
  // The values are in a different order from the parameters, and all are strings, so a swap would
  // go unnoticed by the compiler.
  c.commentReplyInformationHolder = CommentReplyInformationHolder{nickname, commentId, userId, threadId};
  setState(state().copyWith(c));
}

void CommentController::cancelReply() {
  MemoState::Change c;
  c.isReply = false;
  // A field left unset in a Change keeps its old value, so removing the reply target takes a flag
  // of its own.
  c.clearReply = true;
  setState(state().copyWith(c));
}

CommentController& commentProvider(RootScope& scope) {
  return scope.provide<CommentController>([&] {
    UserInfoController* user = &userInfoProvider(scope);
    // The callbacks outlive this factory call, so they copy the pointers instead of referring to
    // its locals. The API is looked up at each use.
    RootScope* s = &scope;
    return new CommentController([s]() -> ContentApi& { return contentApiProvider(*s); },
                                 commentSeenProvider(scope), [user] { return user->userId(); });
  });
}

}  // namespace quarn
