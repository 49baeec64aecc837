/*
 * Formats dates and elapsed times in the user's language. The static functions do the work and
 * take the current time as an argument, so their result doesn't depend on a hidden clock. The QML
 * methods wrap them, turn an invalid date into none, and readable() supplies the time from _clock.
 */
#include "shared/util/time_util.h"

#include "core/platform/clock.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "l10n/app_localizations.h"

#include <QLocale>

namespace quarn {

TimeUtil::TimeUtil(std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent), _clock(std::move(clock)) {}

TimeUtil* TimeUtil::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, timeUtilProvider);
}

QString TimeUtil::formatTimestamp(const QDateTime& time) {
  return QLocale().toString(time.toLocalTime(), QStringLiteral("yyyy-MM-dd"));
}

QString TimeUtil::formatTimestampToReadable(const std::optional<QDateTime>& time, const QDateTime& now) {
  if (!time || !time->isValid()) return {};
  // Negative for a time in the future, which the first test below then catches.
  const qint64 seconds = time->secsTo(now);
  const bool zh = isChineseText();
  if (seconds < 60) return zh ? QStringLiteral("刚刚") : QStringLiteral("Just now");
  // Whole units, rounded down: 3599 seconds give 59 minutes, while 3600 give 60, fail this test
  // and become 1 hour.
  if (const qint64 minutes = seconds / 60; minutes < 60) {
    return zh ? QStringLiteral("%1分钟前").arg(minutes) : QStringLiteral("%1 min ago").arg(minutes);
  }
  if (const qint64 hours = seconds / 3600; hours < 24) {
    return zh ? QStringLiteral("%1小时前").arg(hours) : QStringLiteral("%1 hr ago").arg(hours);
  }
  // 6 days and 23 hours still read as 6 days; from 604800 seconds on, the date is shown.
  if (const qint64 days = seconds / 86400; days < 7) {
    return zh ? QStringLiteral("%1天前").arg(days)
              : (days == 1 ? QStringLiteral("1 day ago") : QStringLiteral("%1 days ago").arg(days));
  }
  return formatTimestamp(*time);
}

bool TimeUtil::isToday(const std::optional<QDateTime>& time, const QDateTime& now) {
  // Compares calendar days, not a 24-hour span: at 00:01, a time two minutes earlier is not today.
  return time && time->toLocalTime().date() == now.toLocalTime().date();
}

QString TimeUtil::monthDay(const std::optional<QDateTime>& time) {
  if (!time || !time->isValid()) return {};
  const QDateTime local = time->toLocalTime();
  return QLocale().toString(local,
                            isEnglishByLocaleName() ? QStringLiteral("MMM d") : QStringLiteral("M月d日"));
}

QString TimeUtil::readable(const QDateTime& time) const {
  // The check is needed because QML passes a plain QDateTime, which has no other way to say
  // "none".
  return formatTimestampToReadable(time.isValid() ? std::optional<QDateTime>(time) : std::nullopt,
                                   _clock->now());
}

QString TimeUtil::monthDayText(const QDateTime& time) const {
  return monthDay(time.isValid() ? std::optional<QDateTime>(time) : std::nullopt);
}

TimeUtil& timeUtilProvider(RootScope& scope) {
  return scope.provide<TimeUtil>([&] { return new TimeUtil(scope.platform().clock); });
}

}  // namespace quarn
