#pragma once

#include "features/editor/domain/focus_present.h"
#include "features/editor/domain/space_matter.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <optional>

namespace quarn {

enum class FocusPhase { idle, running, finished };

// The parts of a FocusState that copyWith may replace; an absent member keeps the value, so no
// field can be cleared through it.
struct FocusChanges {
  std::optional<QList<SpaceMatter>> matters;
  std::optional<QMap<QString, int>> presentCounts;
  std::optional<SpaceMatter> active;
  std::optional<QDateTime> until;
  std::optional<int> minutes;
  std::optional<std::chrono::milliseconds> remaining;
  std::optional<QList<FocusPresent>> present;
  std::optional<FocusPhase> phase;
};

// The open matters of the space last loaded, who is present in its focus matters, and the user's
// own focus session.
struct FocusState {
  QList<SpaceMatter> matters;
  QMap<QString, int> presentCounts;  // focus matters only
  std::optional<SpaceMatter> active;
  std::optional<QDateTime> until;  // local time
  int minutes = 25;
  std::chrono::milliseconds remaining{0};
  QList<FocusPresent> present;
  FocusPhase phase = FocusPhase::idle;

  FocusState copyWith(FocusChanges c) const {
    FocusState next = *this;
    if (c.matters) next.matters = std::move(*c.matters);
    if (c.presentCounts) next.presentCounts = std::move(*c.presentCounts);
    if (c.active) next.active = std::move(*c.active);
    if (c.until) next.until = *c.until;
    if (c.minutes) next.minutes = *c.minutes;
    if (c.remaining) next.remaining = *c.remaining;
    if (c.present) next.present = std::move(*c.present);
    if (c.phase) next.phase = *c.phase;
    return next;
  }
  bool operator==(const FocusState&) const = default;
};

}  // namespace quarn

namespace quarn {

// A duration as "mm:ss": whole minutes (not capped at 59) and whole seconds, each padded to two
// digits. Negative durations read as 00:00.
inline QString focusClockText(std::chrono::milliseconds d) {
  const qint64 total = d.count() > 0 ? d.count() / 1000 : 0;
  return QStringLiteral("%1:%2")
      .arg(total / 60, 2, 10, QLatin1Char('0'))
      .arg(total % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace quarn
