#pragma once

#include "record_pages_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <functional>

namespace quarn {

class RootScope;

// Working state of the editor body: which of the three views shows, the compose text, both
// pagers' pages, and the reactions that load data and move the pagers when the shared state
// changes. "After the frame" steps run once the window has drawn the current frame
// (frameDrawn()), and only while the body is shown.
class EditorBodyModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(QString view READ view NOTIFY viewChanged)
  Q_PROPERTY(QString composeText READ composeText NOTIFY composeTextChanged)
  Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
  Q_PROPERTY(quarn::RecordPagesModel* feedPages READ feedPages CONSTANT)
  Q_PROPERTY(quarn::RecordPagesModel* wallPages READ wallPages CONSTANT)
  Q_PROPERTY(int feedInitialPage READ feedInitialPage CONSTANT)
  Q_PROPERTY(bool feedLoading READ feedLoading NOTIFY feedStateChanged)
  Q_PROPERTY(bool wallLoading READ wallLoading NOTIFY wallStateChanged)
  Q_PROPERTY(QString feedEmptyText READ feedEmptyText NOTIFY feedStateChanged)
  Q_PROPERTY(QString wallEmptyText READ wallEmptyText NOTIFY wallStateChanged)
  Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
  Q_PROPERTY(int wallIndex READ wallIndex NOTIFY wallIndexChanged)
 public:
  explicit EditorBodyModel(QObject* parent = nullptr);
  explicit EditorBodyModel(RootScope& scope, QObject* parent = nullptr);
  ~EditorBodyModel() override;

  void classBegin() override {}
  void componentComplete() override;

  QString view() const;
  QString composeText() const { return _text; }
  bool shown() const { return _shown; }
  void setShown(bool shown);
  RecordPagesModel* feedPages() { return &_feedPages; }
  RecordPagesModel* wallPages() { return &_wallPages; }
  int feedInitialPage() const { return _feedInitialPage; }
  bool feedLoading() const;
  bool wallLoading() const;
  QString feedEmptyText() const;
  QString wallEmptyText() const;

  // Set while the feed pager moves to a member chosen elsewhere: pages passed meanwhile select
  // nobody.
  bool _animating = false;
  // The wall's page on display.
  int _wallIndex = 0;
  bool animating() const { return _animating; }
  int wallIndex() const { return _wallIndex; }
  void setWallIndex(int index);
  int feedPage() const { return _feedPage; }
  QString _teamId() const;
  void _loadSelectedPersonal();
  void _focusSoon();

  // The feed page `index` makes its member the selected one and loads its record read-only;
  // nothing outside the feed or for the member already selected.
  void _selectCard(int index);
  // The own wall's record at `_wallIndex` into the draft, read-only, after the frame.
  void _loadShownWall();
  // The feed's member on display, read-only in the draft, once the frame is drawn: the first
  // page's member when the feed lacks the selected one; the selected member's record when the
  // draft describes another (the feed refilled, a post, a compose cancelled).
  void _followFeed();

  // From the view.
  Q_INVOKABLE void frameDrawn();
  Q_INVOKABLE void setFeedPagerAttached(bool attached) { _feedAttached = attached; }
  Q_INVOKABLE void setWallPagerAttached(bool attached) { _wallAttached = attached; }
  // The feed pager's page, and the end of a move asked for by feedAnimateRequested.
  Q_INVOKABLE void setFeedPage(int page) { _feedPage = page; }
  Q_INVOKABLE void feedMoveFinished() { _setAnimating(false); }
  // A page the user turned to: the feed selects its member (not while the pager moves to a
  // member chosen elsewhere); the wall remembers the page; either loads the record read-only.
  Q_INVOKABLE void feedPageTurned(int index);
  Q_INVOKABLE void wallPageTurned(int index);
  // The wall's AI-footprint filter: back to the first page, then the other filter.
  Q_INVOKABLE void _footprintFilter();
  // The compose field: an edit, and a change of its focus (`_onFocus` on gaining it).
  Q_INVOKABLE void composeEdited(const QString& text);
  Q_INVOKABLE void composeFocusChanged(bool focused, QObject* input);

 Q_SIGNALS:
  void viewChanged();
  void composeTextChanged();
  void shownChanged();
  void feedStateChanged();
  void wallStateChanged();
  // Asks the view to draw a frame so that the steps waiting for one run.
  void frameWanted();
  void feedJumpRequested(int page);
  void feedAnimateRequested(int page);
  void wallJumpRequested(int page);
  void focusRequested();
  void animatingChanged();
  void wallIndexChanged();

 private:
  void _bind(RootScope& scope);
  void _afterFrame(std::function<void()> step);
  void _setAnimating(bool on);
  int _feedIndexOf(const QString& userId) const;
  void _syncFeed();
  void _syncWall();

  RootScope* _scope = nullptr;
  RecordPagesModel _feedPages;
  // The space and group the feed pages show.
  QString _feedPagesKey;
  RecordPagesModel _wallPages;
  QString _text;
  bool _focused = false;
  bool _shown = true;
  bool _feedAttached = false;
  bool _wallAttached = false;
  int _feedInitialPage = 0;
  int _feedPage = 0;
  QString _lastView;
  QList<std::function<void()>> _pending;
};

}  // namespace quarn
