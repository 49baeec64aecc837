#include "core/platform/cached_secure_store.h"

namespace quarn {

CachedSecureStore::CachedSecureStore(std::shared_ptr<SecureStore> inner) : _inner(std::move(inner)) {}

QCoro::Task<std::optional<QString>> CachedSecureStore::read(QString key) {
  const std::shared_ptr<State> state = _state;
  if (const auto it = state->values.constFind(key); it != state->values.constEnd()) co_return *it;
  const quint64 before = state->generation.value(key);
  std::optional<QString> value = co_await _inner->read(key);
  if (state->generation.value(key) == before) state->values.insert(key, value);
  co_return value;
}

QCoro::Task<void> CachedSecureStore::write(QString key, QString value) {
  return _change(std::move(key), value);
}

QCoro::Task<void> CachedSecureStore::remove(QString key) {
  return _change(std::move(key), std::nullopt);
}

QCoro::Task<void> CachedSecureStore::_change(QString key, std::optional<QString> value) {
  const std::shared_ptr<State> state = _state;
  // Reads that start before the change ends must not cache what they find.
  ++state->generation[key];
  state->values.remove(key);
  try {
    if (value) {
      co_await _inner->write(key, *value);
    } else {
      co_await _inner->remove(key);
    }
  } catch (...) {
    ++state->generation[key];
    throw;
  }
  ++state->generation[key];
  state->values.insert(key, value);
}

}  // namespace quarn
