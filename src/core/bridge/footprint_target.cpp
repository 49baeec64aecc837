/*
 * Keeps the chosen space in one snapshot; resolve asks explicitChoice first and looks at the
 * enabled ids only when that yields none.
 */
#include "footprint_target.h"

#include "core/storage/snapshot_store.h"

#include <nlohmann/json.hpp>

namespace quarn {

namespace {
constexpr auto kKey = "footprint_target";
}

QCoro::Task<std::optional<QString>> FootprintTarget::explicitChoice(SnapshotStore& store) {
  const std::optional<nlohmann::ordered_json> stored = co_await store.read(QString::fromLatin1(kKey));
  if (!stored || !stored->is_object()) co_return std::nullopt;
  auto it = stored->find("space");
  // A missing key or a non-string value counts as no choice, so resolve falls back instead of
  // failing.
  if (it == stored->end() || !it->is_string()) co_return std::nullopt;
  co_return QString::fromStdString(it->get<std::string>());
}

QCoro::Task<QString> FootprintTarget::resolve(SnapshotStore& store, QStringList enabledIds) {
  const std::optional<QString> chosen = co_await explicitChoice(store);
  // Tests presence, not emptiness: a stored "" wins even when one space is enabled.
  if (chosen) co_return *chosen;
  // One id "a" gives "a"; two ids, or none, give "".
  co_return enabledIds.size() == 1 ? enabledIds.first() : QString();
}

QCoro::Task<void> FootprintTarget::set(SnapshotStore& store, QString spaceId) {
  // Built before the co_await: GCC 12 mishandles literal-holding temporaries inside one.
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["space"] = spaceId.toStdString();
  co_await store.write(QString::fromLatin1(kKey), std::move(value));
}

}  // namespace quarn
