#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

// Working state of the home screen: the start-up loads after its first frame (the user, the
// joined spaces, today's records, then the current space), each step only while the screen is
// still there.
class HomeScreenState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_NAMED_ELEMENT(HomeScreenStateModel)
  Q_PROPERTY(bool switchEffect READ switchEffect NOTIFY switchEffectChanged)
 public:
  explicit HomeScreenState(QObject* parent = nullptr) : QObject(parent) {}
  explicit HomeScreenState(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  // Animation mode: the main page and the comment screen turn like a card.
  bool switchEffect() const;

  // Runs the start-up loads once (the view calls it after its first frame).
  Q_INVOKABLE void firstFrame();
  QCoro::Task<void> startUp();

  QCoro::Task<void> _enterCurrentSpace();
  // Makes a joined space current and watched; no "/team/touch", no group reset.
  void _selectSpace(const QString& spaceId);

 Q_SIGNALS:
  void switchEffectChanged();

 private:
  void _bind(RootScope& scope);

  RootScope* _scope = nullptr;
  bool _started = false;
};

}  // namespace quarn
