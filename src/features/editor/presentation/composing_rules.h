#pragma once

#include "publish_state.h"
#include "shared/widgets/day_range.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace quarn {

// The date and text rules of the composing view, over a given "now".
namespace composing {

// The stretch length shown for a kind-1 matter: 21 without a deadline; otherwise the whole days
// from now to the deadline (cut toward zero) plus one, moved to the nearest of 7, 21 and 30
// (a tie keeps the earlier).
int streakDays(const std::optional<QDateTime>& deadline, const QDateTime& now);
// Today's local date plus `days`, at 23:59:59 local.
QDateTime streakDeadline(int days, const QDateTime& now);
// "{n}-day stretch" / "一段 {n} 天".
QString streakText(int days);

// The deadline picker: from today to 1 January of next year, opening on the stored deadline
// when it lies after now, else on today.
DayRange deadlineRange(const std::optional<QDateTime>& deadline, const QDateTime& now);
// A picked day as a deadline: 23:59:59 local.
QDateTime deadlineOf(QDate day);

// Local month.day without leading zeros ("3.14").
QString monthDay(const QDateTime& time);
// "Set as goal" / "发成目标", then " · 3.1–3.31" when both dates are set.
QString goalLineText(const PublishOkrSetting& goal);

// The shared-matter line of a draft.
struct MatterLine {
  enum class Mode { none, linked, start };
  enum class Control { none, deadline, streak };
  Mode mode = Mode::none;
  Control control = Control::none;
  QString text;         // "Progress logged to “…”" or "Start · {kind}"
  QString controlText;  // "Until when", "Due 3.14", "21-day stretch"
  bool operator==(const MatterLine&) const = default;
};
MatterLine matterLine(const PublishState& draft, const QDateTime& now);

}  // namespace composing

}  // namespace quarn
