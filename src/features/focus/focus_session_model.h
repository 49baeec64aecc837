#pragma once

#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <qcoro/qcorotask.h>

namespace quarn {

class FocusButtonModel;
class RootScope;

// The actions of the full-window focus view and the finished sheet. `finish()` ends the session
// early (once; taps meanwhile are ignored) and signals `finishDone` for the view to close; then
// the pill opens the finished sheet if it still shows. `takeElapsed()` fixes the minutes the finished sheet
// shows.
class FocusSessionModel : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(int elapsed READ elapsed NOTIFY changed)
  Q_PROPERTY(QString finishedTitle READ finishedTitle NOTIFY changed)
  Q_PROPERTY(quarn::FocusButtonModel* pill READ pill WRITE setPill NOTIFY pillChanged)
 public:
  explicit FocusSessionModel(QObject* parent = nullptr);
  explicit FocusSessionModel(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  bool busy() const { return _busy; }
  int elapsed() const { return _elapsed; }
  QString finishedTitle() const;
  FocusButtonModel* pill() const;
  void setPill(FocusButtonModel* pill);

  Q_INVOKABLE void finish();
  Q_INVOKABLE void takeElapsed();
  Q_INVOKABLE void notNow();
  // A space draft opening with "Focused for n min, " and linked to the session's matter.
  Q_INVOKABLE void logTakeaway();

 Q_SIGNALS:
  void changed();
  void finishDone();
  void pillChanged();

 private:
  QCoro::Task<> _finish();

  RootScope* _scope = nullptr;
  bool _busy = false;
  int _elapsed = 0;
  QPointer<FocusButtonModel> _pill;
};

}  // namespace quarn
