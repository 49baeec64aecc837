#include "core/platform/secure_store.h"

#include <QHash>

namespace quarn {

namespace {

// Stand-in until the keychain-backed store lands: keeps values for this run only.
class MemorySecureStore final : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    auto it = _values.constFind(key);
    co_return it == _values.constEnd() ? std::nullopt : std::optional<QString>(*it);
  }
  QCoro::Task<void> write(QString key, QString value) override {
    _values.insert(key, value);
    co_return;
  }
  QCoro::Task<void> remove(QString key) override {
    _values.remove(key);
    co_return;
  }

 private:
  QHash<QString, QString> _values;
};

}  // namespace

std::shared_ptr<SecureStore> makeSystemSecureStore() { return std::make_shared<MemorySecureStore>(); }

}  // namespace quarn
