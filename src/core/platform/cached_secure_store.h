#pragma once

#include "core/platform/stores.h"

#include <QHash>

#include <memory>

namespace quarn {

// A write-through copy in memory over another secure store, so that reading a token on every
// request does not cost a round trip to the platform's store. Results are the same as the
// inner store's: a failed write or remove forgets the key, and a read that started before a
// write is not cached over it.
class CachedSecureStore final : public SecureStore {
 public:
  explicit CachedSecureStore(std::shared_ptr<SecureStore> inner);

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

 private:
  struct State {
    QHash<QString, std::optional<QString>> values;
    QHash<QString, quint64> generation;
  };
  std::shared_ptr<SecureStore> _inner;
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace quarn
