/*
 * Derives changed copies of the comment screen's state and converts service comments into the
 * entries it shows. Both copyWith methods copy the whole value and overwrite only the fields set
 * in the change, so an unset field means keep, not clear. Emptying therefore takes an explicit
 * empty value, as in collapsed(), or a flag, as with clearReply.
 */
#include "features/comment/comment_state.h"

namespace quarn {

CommentInfo CommentInfo::copyWith(const ThreadChange& c) const {
  CommentInfo next = *this;
  if (c.repliesLoaded) next.repliesLoaded = *c.repliesLoaded;
  if (c.replyCount) next.replyCount = *c.replyCount;
  if (c.replyPageState) next.replyPageState = *c.replyPageState;
  if (c.replyTailCursor) next.replyTailCursor = *c.replyTailCursor;
  if (c.secondaryComments) next.secondaryComments = *c.secondaryComments;
  if (c.replyTailStart) next.replyTailStart = *c.replyTailStart;
  if (c.syncedReplyCount) next.syncedReplyCount = *c.syncedReplyCount;
  return next;
}

CommentInfo CommentInfo::collapsed() const {
  ThreadChange closed;
  closed.repliesLoaded = false;
  closed.secondaryComments = QList<CommentInfo>{};
  // An empty string that is set differs from an unset optional: it overwrites the old page state,
  // while leaving it out would keep a cursor into replies just dropped.
  closed.replyPageState = QString();
  closed.replyTailCursor = QString();
  closed.replyTailStart = 0;
  closed.syncedReplyCount = -1;
  return copyWith(closed);
}

MemoState MemoState::copyWith(const Change& c) const {
  MemoState next = *this;
  if (c.commentInfoHolder) next.commentInfoHolder = *c.commentInfoHolder;
  if (c.commentRefreshStatus) next.commentRefreshStatus = *c.commentRefreshStatus;
  if (c.commentReplyInformationHolder) next.commentReplyInformationHolder = *c.commentReplyInformationHolder;
  // A flag is needed because an absent target in the change already means keep. It does not touch
  // isReply, which has to be changed alongside.
  if (c.clearReply) next.commentReplyInformationHolder.reset();
  if (c.isReply) next.isReply = *c.isReply;
  if (c.newCommentIds) next.newCommentIds = *c.newCommentIds;
  if (c.nextPageState) next.nextPageState = *c.nextPageState;
  return next;
}

const QList<CommentInfo>& MemoState::comments() const {
  // The method returns a reference, so the empty list must outlive the call; a temporary would
  // dangle.
  static const QList<CommentInfo> none;
  return commentInfoHolder ? commentInfoHolder->comments : none;
}

CommentInfo toCommentInfo(const Comment& comment, const QHash<QString, UserDto>& members, bool chinese) {
  const auto member = members.constFind(comment.userId);
  const bool isMember = member != members.constEnd();
  CommentInfo info;
  info.id = comment.id;
  info.userId = comment.userId;
  // The comment's own names come before the member's: an empty nickname with user name "ann" shows
  // "ann", whatever the member's display name is.
  if (!comment.userNickname.isEmpty())
    info.nickname = comment.userNickname;
  else if (!comment.userName.isEmpty())
    info.nickname = comment.userName;
  else if (isMember && !member->displayName.isEmpty())
    info.nickname = member->displayName;
  else
    info.nickname = chinese ? QStringLiteral("用户") : QStringLiteral("User");
  // An avatar counts as present only if it has a url; with neither that nor a member, the field
  // stays default.
  if (!comment.userAvatar.url().isEmpty())
    info.userAvatar = comment.userAvatar;
  else if (isMember)
    info.userAvatar = member->avatar;
  if (!comment.replyCommentId.isEmpty()) info.replyCommentId = comment.replyCommentId;
  info.text = comment.comment;
  info.createdTime = comment.createdTime;
  info.replyCount = comment.replyCount;
  return info;
}

}  // namespace quarn
