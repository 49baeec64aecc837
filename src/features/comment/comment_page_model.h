#pragma once

#include "features/comment/comment_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class QQmlEngine;

namespace quarn {

class ClockTimer;
class CommentController;
class RootScope;

// What the comment screen shows and does: the id-keyed list, reply mode, posting, deleting, the
// new-comment capsule and the 5 s poll. The screen sets `inFront` while it is the face the user
// sees; polling runs only while that and the window's focus hold.
class CommentPageModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(quarn::CommentListModel* comments READ comments CONSTANT)
  Q_PROPERTY(QString memoId READ memoId NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
  Q_PROPERTY(bool isReply READ isReply NOTIFY changed)
  Q_PROPERTY(QString replyNickname READ replyNickname NOTIFY changed)
  Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
  Q_PROPERTY(bool inFront READ inFront WRITE setInFront NOTIFY inFrontChanged)
  Q_PROPERTY(bool polling READ polling NOTIFY pollingChanged)
  Q_PROPERTY(int newCount READ newCount NOTIFY changed)
  Q_PROPERTY(int navIndex READ navIndex NOTIFY highlightChanged)
  Q_PROPERTY(QString highlightId READ highlightId NOTIFY highlightChanged)
  // The list footer: "idle", "loading" (a next page is on its way) or "noMore".
  Q_PROPERTY(QString footerState READ footerState NOTIFY footerStateChanged)
  // The pull header: "idle", "ready" (releasing would refresh), "refreshing", then "done" or
  // "failed" for 600 ms. `headerInFlow`: the header takes its 50 px in the list; otherwise it
  // waits above the first comment, shown by the pull itself.
  Q_PROPERTY(QString pullState READ pullState NOTIFY pullStateChanged)
  Q_PROPERTY(bool headerInFlow READ headerInFlow NOTIFY pullStateChanged)
  // The emoji panel along the bottom of the body.
  Q_PROPERTY(bool emojiOpen READ emojiOpen WRITE setEmojiOpen NOTIFY emojiOpenChanged)
 public:
  explicit CommentPageModel(QObject* parent = nullptr);
  ~CommentPageModel() override;

  CommentListModel* comments() { return &_list; }
  QString memoId() const;
  bool empty() const { return _list.rowCount() == 0; }
  bool hasMore() const;
  bool isReply() const;
  QString replyNickname() const;
  bool sending() const { return _sending; }
  bool inFront() const { return _inFront; }
  void setInFront(bool inFront);
  bool polling() const;
  int newCount() const;
  int navIndex() const;
  QString highlightId() const { return _highlightId; }
  QString footerState() const { return _footerState; }
  QString pullState() const { return _pullState; }
  bool headerInFlow() const;
  bool emojiOpen() const { return _emojiOpen; }
  void setEmojiOpen(bool open);

  // Pull down: refreshFinished(failed). Pull up: loadMoreFinished(hasMore).
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void loadMoreTop();
  // The list's pull: how far it is drawn past its top (negative) and whether a finger holds it;
  // a release while "ready" refreshes.
  Q_INVOKABLE void pullMoved(qreal overshoot, bool dragging);
  Q_INVOKABLE void pullReleased();
  // The list has been scrolled to its end: the next page, when there is one and none is loading.
  Q_INVOKABLE void endReached();
  // A tap on the body outside its controls: closes the emoji panel and leaves reply mode.
  Q_INVOKABLE void tapBody();
  // Escape: closes the emoji panel, else leaves reply mode; false when neither was open (the
  // screen then leaves).
  Q_INVOKABLE bool closePanelOrReply();
  Q_INVOKABLE void loadReplies(const QString& threadId);
  Q_INVOKABLE void loadMoreReplies(const QString& threadId);
  Q_INVOKABLE void collapseReplies(const QString& threadId);
  // Reply mode for comment `commentId` of thread `threadId` (the same id for a top-level one).
  Q_INVOKABLE void replyTo(const QString& threadId, const QString& commentId);
  Q_INVOKABLE void cancelReply();
  // Posts `text` (one at a time; "" refused): sendFinished(ok).
  Q_INVOKABLE void send(const QString& text);
  // Deletes the user's own comment or reply (after the confirmation).
  Q_INVOKABLE void deleteComment(const QString& threadId, const QString& commentId);
  // The reply's author and the thread's top-level author, for the reply line.
  Q_INVOKABLE QString topAuthorOf(const QString& threadId) const;
  Q_INVOKABLE int indexOf(const QString& id) const { return _list.indexOf(id); }
  // Capsule: moves the cursor (clamped) and asks the view to reveal that comment.
  Q_INVOKABLE void navTo(int index);

  void attach(RootScope& scope);
  void gatePolling(bool visible, bool initial);

 Q_SIGNALS:
  void changed();
  void sendingChanged();
  void inFrontChanged();
  void pollingChanged();
  void highlightChanged();
  void footerStateChanged();
  void pullStateChanged();
  void emojiOpenChanged();
  void refreshFinished(bool failed);
  void loadMoreFinished(bool hasMore);
  void sendFinished(bool ok);
  // The view scrolls the comment at `row` into view (its top at 15 % of the list).
  void revealRequested(int row);
  // A user preference changed while this screen was in front: the view goes to "/home".
  void leaveRequested();

 protected:
  void classBegin() override {}
  void componentComplete() override;

 private:
  void _onState();
  void _maybeAutoLocate();
  void _setFooter(const QString& footer);
  void _setPull(const QString& pull);
  QCoro::Task<> _refresh();
  QCoro::Task<> _loadMoreTop();
  QCoro::Task<> _send(QString text);

  RootScope* _scope = nullptr;
  CommentController* _ctl = nullptr;
  CommentListModel _list;
  std::unique_ptr<ClockTimer> _timer;
  std::unique_ptr<ClockTimer> _pullHold;
  bool _visible = true;
  bool _inFront = false;
  bool _sending = false;
  QString _highlightId;
  int _navIndex = 0;
  QString _lastAutoLocated;
  QString _lastShown;
  QString _footerState = QStringLiteral("idle");
  QString _pullState = QStringLiteral("idle");
  bool _emojiOpen = false;
};

}  // namespace quarn
