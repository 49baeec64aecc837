#pragma once

#include "core/state/holder.h"
#include "focus_state.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class Clock;
class ClockTimer;
class FocusApi;
class PrefsStore;
class RootScope;
class UserInfoController;
template <typename T>
class SharedResult;

// The open matters of the watched space with who is present in its focus matters, and the
// user's own focus session: entering, the one-second countdown on the scope clock (also while
// the window is hidden), presence refreshes, leaving and picking up a session still running.
// The session belongs to the signed-in account: a change of user id returns to the initial state.
class FocusController : public Holder<FocusState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int phase READ phaseCode NOTIFY stateChanged)
  Q_PROPERTY(bool idle READ idle NOTIFY stateChanged)
  Q_PROPERTY(bool running READ running NOTIFY stateChanged)
  Q_PROPERTY(bool finished READ finished NOTIFY stateChanged)
  Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY stateChanged)
  Q_PROPERTY(QString timeText READ timeText NOTIFY stateChanged)
  Q_PROPERTY(int minutes READ minutes NOTIFY stateChanged)
  Q_PROPERTY(QString activeId READ activeId NOTIFY stateChanged)
  Q_PROPERTY(QString activeTitle READ activeTitle NOTIFY stateChanged)
  Q_PROPERTY(double ringProgress READ ringProgress NOTIFY stateChanged)
  Q_PROPERTY(QString headline READ headline NOTIFY textsChanged)
  Q_PROPERTY(QString totalText READ totalText NOTIFY textsChanged)
  Q_PROPERTY(QString presenceLine READ presenceLine NOTIFY textsChanged)
 public:
  FocusController(FocusApi& api, UserInfoController& user, std::shared_ptr<Clock> clock,
                  std::shared_ptr<PrefsStore> prefs, QObject* parent = nullptr);
  ~FocusController() override;
  static FocusController* create(QQmlEngine* engine, QJSEngine*);

  // Loads the open matters of a space and the presence in its focus matters, then picks up a
  // session of the user's still running in one of them. Only the newest load is applied.
  QCoro::Task<> loadMatters(QString spaceId);
  // Enters an existing focus matter; false when the service gave no end time or failed. While a
  // start is pending, another start or startNew gets the pending result.
  QCoro::Task<bool> start(SpaceMatter matter, int minutes);
  // Creates a focus matter in the space and enters it.
  QCoro::Task<bool> startNew(QString spaceId, QString title, int minutes);
  // Ends the session before its time; a failed leave is ignored.
  QCoro::Task<> finishEarly();
  Q_INVOKABLE void reset();
  Q_INVOKABLE int elapsedMinutes() const;
  bool starting() const { return bool(_pendingStart); }
  bool ticking() const;

  // The key under which the sessions finished here are kept for a user.
  static QString finishedKey(const QString& userId);

  int phaseCode() const { return int(state().phase); }
  bool idle() const { return state().phase == FocusPhase::idle; }
  bool running() const { return state().phase == FocusPhase::running; }
  bool finished() const { return state().phase == FocusPhase::finished; }
  int remainingSeconds() const;
  QString timeText() const;
  int minutes() const { return state().minutes; }
  QString activeId() const { return state().active ? state().active->id : QString(); }
  QString activeTitle() const { return state().active ? state().active->title : QString(); }
  double ringProgress() const;
  QString headline() const;
  QString totalText() const;
  QString presenceLine() const;

 Q_SIGNALS:
  void textsChanged();

 private:
  QCoro::Task<bool> _start(SpaceMatter matter, int minutes, quint64 epoch);
  QCoro::Task<bool> _startNew(QString spaceId, QString title, int minutes, quint64 epoch);
  QCoro::Task<bool> _single(std::shared_ptr<SharedResult<bool>> pending, QCoro::Task<bool> work);
  void _recoverIfInProgress(const QList<SpaceMatter>& focusMatters,
                            const QMap<QString, QList<FocusPresent>>& lists);
  void _beginSession(const SpaceMatter& matter, const QDateTime& until, int minutes);
  void _startTicker();
  void _stopTicker();
  void _armTick();
  void _tick();
  QCoro::Task<> _refreshPresent();
  QString _userId() const;
  bool _finishedHere(const QString& matterId, const QDateTime& until) const;
  void _rememberFinished(const QString& matterId, const QDateTime& until);

  FocusApi& _api;
  UserInfoController& _user;
  std::shared_ptr<Clock> _clock;
  std::shared_ptr<PrefsStore> _prefs;
  std::unique_ptr<ClockTimer> _ticker;
  int _presentTicks = 0;
  quint64 _epoch = 0;    // raised by a change of user: answers of earlier requests are dropped
  quint64 _loadSeq = 0;  // raised by every loadMatters: only the newest is applied
  quint64 _session = 0;  // raised whenever the session starts, ends or is reset
  // When the session finished: early, run out, or ended elsewhere.
  std::optional<QDateTime> _endedAt;
  std::shared_ptr<SharedResult<bool>> _pendingStart;
};

FocusController& focusProvider(RootScope& scope);

}  // namespace quarn
