/*
 * Answers secure-store reads from memory and passes misses, writes and removes on to the inner
 * store. Absent keys are remembered too, as nullopt. A per-key generation, raised before and after
 * each change, tells a read whether its value may be cached.
 */
#include "core/platform/cached_secure_store.h"

namespace quarn {

CachedSecureStore::CachedSecureStore(std::shared_ptr<SecureStore> inner) : _inner(std::move(inner)) {}

QCoro::Task<std::optional<QString>> CachedSecureStore::read(QString key) {
  // Held locally so the state outlives this object while the coroutine waits.
  const std::shared_ptr<State> state = _state;
  if (const auto it = state->values.constFind(key); it != state->values.constEnd()) co_return *it;
  const quint64 before = state->generation.value(key);
  std::optional<QString> value = co_await _inner->read(key);
  // If a write raised the generation from 4 to 5 during the wait, the value is returned but not
  // cached.
  if (state->generation.value(key) == before) state->values.insert(key, value);
  co_return value;
}

QCoro::Task<void> CachedSecureStore::write(QString key, QString value) {
  const std::shared_ptr<State> state = _state;
  ++state->generation[key];
  state->values.remove(key);
  try {
    co_await _inner->write(key, value);
  } catch (...) {
    // Also turns away reads that began while the failed write was under way.
    ++state->generation[key];
    throw;
  }
  ++state->generation[key];
  state->values.insert(key, value);
}

QCoro::Task<void> CachedSecureStore::remove(QString key) {
  const std::shared_ptr<State> state = _state;
  ++state->generation[key];
  state->values.remove(key);
  try {
    co_await _inner->remove(key);
  } catch (...) {
    ++state->generation[key];
    throw;
  }
  ++state->generation[key];
  state->values.insert(key, std::nullopt);
}

}  // namespace quarn
