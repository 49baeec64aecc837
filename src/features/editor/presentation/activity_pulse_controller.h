#pragma once

#include "core/state/holder.h"

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class Clock;
class ClockTimer;
class ContentApi;
class RootScope;
class SpaceFeedController;
class WatchController;
class WindowVisibleController;

// Member user id → the time (UTC) until which that member glows.
using ActivityPulseState = QMap<QString, QDateTime>;

// Makes a member glow for 15 s when their latest record in the shown feed has fresh activity.
// Polls every 12 s while the window is focused, plus once each time it becomes focused again.
class ActivityPulseController : public Holder<ActivityPulseState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QStringList glowingUserIds READ glowingUserIds NOTIFY stateChanged)
 public:
  static constexpr std::chrono::milliseconds kPollEvery{12000};
  static constexpr std::chrono::milliseconds kGlowFor{15000};
  static constexpr qint64 kFreshMs = 60000;

  ActivityPulseController(ContentApi& api, WindowVisibleController& visible, WatchController& watch,
                          SpaceFeedController& feed, std::shared_ptr<Clock> clock, QObject* parent = nullptr);
  ~ActivityPulseController() override;
  static ActivityPulseController* create(QQmlEngine* engine, QJSEngine*);

  // Whether the member glows now.
  Q_INVOKABLE bool isGlowing(const QString& userId) const;
  QStringList glowingUserIds() const;

 private:
  void _gate(bool visible, bool immediate);
  QCoro::Task<> _poll();
  // Drops the glows that have ended and arms the timer for the next end.
  void _prune();
  void _armPrune();

  ContentApi& _api;
  WatchController& _watch;
  SpaceFeedController& _feed;
  std::shared_ptr<Clock> _clock;
  std::unique_ptr<ClockTimer> _timer;
  std::unique_ptr<ClockTimer> _pruneTimer;
  QMap<QString, qint64> _lastActivity;  // record id → last activity seen (ms since the epoch)
  bool _primed = false;
};

ActivityPulseController& activityPulseProvider(RootScope& scope);

}  // namespace quarn
