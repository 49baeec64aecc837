/*
 * Turns a draft's deadline, goal and matter into the dates and texts the composing view shows. The
 * functions keep no state and take the current time as an argument, so the same input gives the
 * same dates. matterLine builds on the others: it picks the line's mode, then the control and its
 * text from the matter's kind.
 */
#include "composing_rules.h"

#include "features/editor/domain/matter_kind.h"
#include "l10n/app_localizations.h"

#include <array>
#include <cstdlib>

namespace quarn::composing {

int streakDays(const std::optional<QDateTime>& deadline, const QDateTime& now) {
  if (!deadline || !deadline->isValid()) return 21;
  const qint64 ms = now.msecsTo(*deadline);
  // A deadline 21 days ahead at 23:59:59, seen at 10:00, is 21 whole days and some hours away, so
  // d is 22 and the nearest choice is 21. A deadline already past gives d of 1 or less, which ends
  // at 7.
  const qint64 d = ms / (qint64(86'400'000)) + 1;  // integer division cuts toward zero
  int best = 7;
  // Strictly less, so a tie stays with the shorter stretch: d of 14 is 7 away from both 7 and 21
  // and yields 7.
  for (int n : std::array{7, 21, 30})
    if (std::llabs(n - d) < std::llabs(best - d)) best = n;
  return best;
}

QDateTime streakDeadline(int days, const QDateTime& now) {
  return QDateTime(now.toLocalTime().date().addDays(days), QTime(23, 59, 59));
}

QString streakText(int days) {
  return tr2(QStringLiteral("%1-day stretch").arg(days), QStringLiteral("一段 %1 天").arg(days));
}

DayRange deadlineRange(const std::optional<QDateTime>& deadline, const QDateTime& now) {
  const QDate today = now.toLocalTime().date();
  // A missing, invalid or past deadline opens the picker on today, because the range does not
  // reach back before it.
  const bool ahead = deadline && deadline->isValid() && *deadline > now;
  return DayRange::around(today, ahead ? deadline->toLocalTime().date() : today,
                          QDate(today.year() + 1, 1, 1));
}

QDateTime deadlineOf(QDate day) {
  return QDateTime(day, QTime(23, 59, 59));
}

QString monthDay(const QDateTime& time) {
  const QDate d = time.toLocalTime().date();
  return QStringLiteral("%1.%2").arg(d.month()).arg(d.day());
}

QString goalLineText(const PublishOkrSetting& goal) {
  QString text = tr2(QStringLiteral("Set as goal"), QStringLiteral("发成目标"));
  if (goal.startTime && goal.endTime && goal.startTime->isValid() && goal.endTime->isValid())
    text += QStringLiteral(" · ") + monthDay(*goal.startTime) + QChar(0x2013) + monthDay(*goal.endTime);
  return text;
}

MatterLine matterLine(const PublishState& draft, const QDateTime& now) {
  MatterLine line;
  // A linked matter takes precedence over joinable, so a draft with both shows the link and offers
  // no control.
  if (!draft.matterId.isEmpty()) {
    line.mode = MatterLine::Mode::linked;
    line.text = tr2(QStringLiteral("Progress logged to \"%1\"").arg(draft.matterTitle),
                    QStringLiteral("进展记到「%1」").arg(draft.matterTitle));
    return line;
  }
  // Neither linked nor joinable: the default line has mode none and empty texts.
  if (!draft.joinable) return line;
  line.mode = MatterLine::Mode::start;
  line.text = tr2(QStringLiteral("Start · "), QStringLiteral("发起 · ")) + matterKindName(draft.matterKind);
  const std::optional<QDateTime>& deadline = draft.matterDeadline;
  switch (draft.matterKind) {
    case 0:
    case 2:
      line.control = MatterLine::Control::deadline;
      if (!deadline || !deadline->isValid()) {
        line.controlText = tr2(QStringLiteral("Until when"), QStringLiteral("到哪天为止"));
      } else {
        const QString word = draft.matterKind == 2 ? tr2(QStringLiteral("Due"), QStringLiteral("截止"))
                                                   : tr2(QStringLiteral("Until"), QStringLiteral("到"));
        line.controlText = word + u' ' + monthDay(*deadline);
      }
      break;
    // The stretch is worked out from the deadline on each call, so its text can change as now
    // moves on.
    case 1:
      line.control = MatterLine::Control::streak;
      line.controlText = streakText(streakDays(deadline, now));
      break;
    // Other kinds keep the start text but get no control.
    default:
      break;
  }
  return line;
}

}  // namespace quarn::composing
