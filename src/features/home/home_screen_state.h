#pragma once

#include "features/home/page_flip_builder_state.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

// Working state of the home screen: the start-up loads (the user, the joined spaces, today's
// records, then the current space), each step only while the screen is still there; and where
// the main page lives: on the front face of the page flip while animation mode is on, else on
// the screen itself, brought to the front when the mode goes off.
//
// Built in QML, it starts the loads once the screen is complete, before its first frame: what the
// last run saved (the joined spaces, the current space, its feed) is read from memory and files
// without a turn of the event loop, so that frame already shows the saved space with its members
// and the feed; the service's answers follow.
class HomeScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(HomeScreenStateModel)
  Q_PROPERTY(bool switchEffect READ switchEffect NOTIFY switchEffectChanged)
  // The page flip of the screen; the main page is placed on its front face while this is true.
  Q_PROPERTY(quarn::PageFlipBuilderState* flipState READ flipState WRITE setFlipState NOTIFY flipStateChanged)
  Q_PROPERTY(bool mainPageOnFace READ mainPageOnFace NOTIFY switchEffectChanged)
 public:
  explicit HomeScreenState(QObject* parent = nullptr) : QObject(parent) {}
  explicit HomeScreenState(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  // Animation mode: the main page and the comment screen turn like a card.
  bool switchEffect() const;
  PageFlipBuilderState* flipState() const { return _flip; }
  void setFlipState(PageFlipBuilderState* flip);
  bool mainPageOnFace() const { return switchEffect() && _flip; }

  // Runs the start-up loads once (in QML: when the screen is complete).
  void start();
  QCoro::Task<void> startUp();

  QCoro::Task<void> _enterCurrentSpace();
  // Makes a joined space current and watched; no "/team/touch", no group reset.
  void _selectSpace(const QString& spaceId);

 Q_SIGNALS:
  void switchEffectChanged();
  void flipStateChanged();

 private:
  void _bind(RootScope& scope);
  void _onSwitchEffect();

  RootScope* _scope = nullptr;
  bool _started = false;
  QPointer<PageFlipBuilderState> _flip;
};

}  // namespace quarn
