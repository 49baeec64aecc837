#pragma once

#include "features/editor/domain/content_info.h"

#include <QMetaObject>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class RootScope;
struct SpaceFeedState;
struct WatchState;
struct PublishState;

// The main page's decisions: the space chip, whether the user may post here, composing and
// posting with its preview, closing, and the comments tab with the pending comment jump.
class EditPageModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool isTeam READ isTeam NOTIFY changed)
  Q_PROPERTY(QString spaceName READ spaceName NOTIFY changed)
  Q_PROPERTY(bool spaceHasEntry READ spaceHasEntry NOTIFY changed)
  Q_PROPERTY(QString spaceId READ spaceId NOTIFY changed)
  Q_PROPERTY(QString spaceAvatar READ spaceAvatar NOTIFY changed)
  Q_PROPERTY(QString spaceGlyph READ spaceGlyph NOTIFY changed)
  Q_PROPERTY(bool canPostHere READ _canPostHere NOTIFY changed)
  Q_PROPERTY(bool composing READ composing NOTIFY changed)
  Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
  Q_PROPERTY(bool postBusy READ postBusy NOTIFY changed)
  Q_PROPERTY(bool tabVisible READ tabVisible NOTIFY changed)
  Q_PROPERTY(bool tabDot READ tabDot NOTIFY changed)
  Q_PROPERTY(QString displayedRecordId READ displayedRecordId NOTIFY changed)
  Q_PROPERTY(bool hasFlip READ hasFlip WRITE setHasFlip NOTIFY changed)
  Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY previewChanged)
  Q_PROPERTY(QString previewText READ previewText NOTIFY previewChanged)
  Q_PROPERTY(QString previewMediaLine READ previewMediaLine NOTIFY previewChanged)
 public:
  explicit EditPageModel(QObject* parent = nullptr);
  explicit EditPageModel(RootScope& scope, QObject* parent = nullptr);
  ~EditPageModel() override;

  void classBegin() override {}
  void componentComplete() override;

  bool isTeam() const;
  QString spaceId() const;
  QString spaceName() const;
  bool spaceHasEntry() const;
  QString spaceAvatar() const;
  QString spaceGlyph() const;
  bool _canPostHere() const;
  bool composing() const;
  QString progressText() const;
  bool postBusy() const { return _publishBusy || !progressText().isEmpty(); }
  bool tabVisible() const;
  bool tabDot() const;
  QString displayedRecordId() const;
  bool hasFlip() const { return _hasFlip; }
  void setHasFlip(bool on);
  QString previewTitle() const { return _previewTitle; }
  QString previewText() const { return _previewText; }
  QString previewMediaLine() const { return _previewMediaLine; }

  // The first feed record by the selected member, else the first record; none for an empty feed.
  static std::optional<ContentInfo> _displayedTeamCard(const SpaceFeedState& feed, const WatchState& watch);
  // The record behind the comments tab.
  std::optional<ContentInfo> tabRecord() const;

  Q_INVOKABLE void _startCompose();
  Q_INVOKABLE void _cancelCompose();
  // A tap on "Post": refused when empty, else the preview is asked for; ignored while a post of
  // this page runs (preview included).
  Q_INVOKABLE void _publish();
  // The preview's answer: true only through "Confirm and post".
  Q_INVOKABLE void answerPreview(bool confirmed);
  Q_INVOKABLE void _close();
  // A tap on the comments tab.
  Q_INVOKABLE void _flipButton();
  Q_INVOKABLE void _openSpaceSwitcher() { Q_EMIT spaceSwitcherRequested(); }
  void _openComments(const ContentInfo& record);

 Q_SIGNALS:
  void changed();
  void previewChanged();
  void previewRequested();
  void flipRequested();
  void hideWindowRequested();
  void closeWindowRequested();
  void spaceSwitcherRequested();

 private:
  void _bind(RootScope& scope);
  void _followSpace();
  void _maybeJumpToComments();
  bool _jumpReady() const;
  QCoro::Task<void> _openNamedRecord(QString recordId, QString space);
  void _afterOpen();
  QCoro::Task<void> _runPublish(QString target);

  RootScope* _scope = nullptr;
  QString _capabilitySpace;
  QMetaObject::Connection _capability;
  bool _hasFlip = false;
  bool _publishBusy = false;
  bool _awaitingPreview = false;
  bool _jumpQueued = false;
  QString _previewTitle;
  QString _previewText;
  QString _previewMediaLine;
};

}  // namespace quarn
