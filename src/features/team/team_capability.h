#pragma once

#include "core/state/holder.h"
#include "team.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quarn {

class RootScope;
class TeamApi;

// The fetched detail of one space: loading until the first answer, then the space or the error.
// While a fetch after an invalidation runs, the earlier value stays.
struct TeamCapabilityState {
  bool loading = true;
  std::optional<Team> team;
  std::optional<QString> error;
  bool operator==(const TeamCapabilityState&) const = default;
};

// The capability flags of one space. Readers apply their own defaults while `team` is none.
class TeamCapability : public Holder<TeamCapabilityState> {
  Q_OBJECT
 public:
  TeamCapability(TeamApi& api, QString teamId, QObject* parent = nullptr);

  const QString& teamId() const { return _teamId; }
  // Fetches the detail again, keeping the current value until the answer arrives.
  void refresh();

 private:
  QCoro::Task<> _fetch(quint64 epoch);

  TeamApi& _api;
  QString _teamId;
  quint64 _epoch = 0;
};

// One TeamCapability per space id, fetched on first use and kept for the life of the process.
class TeamCapabilities : public QObject {
  Q_OBJECT
 public:
  explicit TeamCapabilities(TeamApi& api, QObject* parent = nullptr);

  TeamCapability& of(const QString& teamId);
  // The space's state for reads inside bindings: never fetches a stale space again (its
  // synchronous state change would re-enter the binding); a space never seen is fetched.
  const TeamCapabilityState& stateOf(const QString& teamId);
  // The space is fetched again on its next use.
  void invalidate(const QString& teamId);

 private:
  TeamApi& _api;
  QHash<QString, TeamCapability*> _items;  // children of this object
  QSet<QString> _stale;
};

TeamCapabilities& teamCapabilityProvider(RootScope& scope);

}  // namespace quarn
