#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class Clock;
class RootScope;

// Date and relative-time texts in the active language.
class TimeUtil : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit TimeUtil(std::shared_ptr<Clock> clock, QObject* parent = nullptr);
  static TimeUtil* create(QQmlEngine* engine, QJSEngine*);

  // "yyyy-MM-dd" in local time.
  static QString formatTimestamp(const QDateTime& time);
  // "Just now" under a minute (and for future times), then whole minutes, hours and days
  // ("5 min ago" / "5分钟前"), the date from 7 days on; "" for none.
  static QString formatTimestampToReadable(const std::optional<QDateTime>& time, const QDateTime& now);
  // "Mar 5" in English, "3月5日" otherwise; "" for none.
  static QString monthDay(const std::optional<QDateTime>& time);
  // True when `time` falls on the local date of `now`; false for none.
  static bool isToday(const std::optional<QDateTime>& time, const QDateTime& now);

  // QML forms; an invalid date counts as none. `readable` measures from the scope's clock.
  Q_INVOKABLE QString date(const QDateTime& time) const {
    return time.isValid() ? formatTimestamp(time) : QString();
  }
  Q_INVOKABLE QString readable(const QDateTime& time) const;
  Q_INVOKABLE QString monthDayText(const QDateTime& time) const;

 private:
  std::shared_ptr<Clock> _clock;
};

TimeUtil& timeUtilProvider(RootScope& scope);

}  // namespace quarn
