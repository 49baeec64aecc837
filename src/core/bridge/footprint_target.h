#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class SnapshotStore;

// The space footprints go to when the AI names none, kept per user in the snapshot
// "footprint_target" as {"space": id}; "" means only myself.
class FootprintTarget {
 public:
  // The stored choice (also ""), or none when there is no explicit choice.
  static QCoro::Task<std::optional<QString>> explicitChoice(SnapshotStore& store);
  // The explicit choice; else the single enabled space; else "".
  static QCoro::Task<QString> resolve(SnapshotStore& store, QStringList enabledIds);
  static QCoro::Task<void> set(SnapshotStore& store, QString spaceId);
};

}  // namespace quarn
