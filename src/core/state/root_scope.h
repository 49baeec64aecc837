#pragma once

#include "core/platform/platform.h"

#include <QObject>

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

class QQmlEngine;

namespace quarn {

// The process's one state container. Each holder or service client is created on first read
// through its provider function (for example `authHttpProvider(scope)`) and kept until the scope
// is destroyed, in reverse order of creation. Tests build their own scope over fake platform
// seams and may put a prepared instance in place of any provider before it is first read.
class RootScope : public QObject {
  Q_OBJECT
 public:
  explicit RootScope(Platform platform, QObject* parent = nullptr);
  ~RootScope() override;

  const Platform& platform() const { return _platform; }

  // Returns the kept instance of T, building it with `make` on first read.
  template <typename T, typename Make>
  T& provide(Make&& make) {
    const std::type_index key(typeid(T));
    if (auto it = _slots.find(key); it != _slots.end()) return *static_cast<T*>(it->second.get());
    if (_building.count(key)) qFatal("RootScope: provider cycle while building %s", typeid(T).name());
    _building.insert({key, true});
    std::unique_ptr<T> made(make());
    _building.erase(key);
    T* raw = made.get();
    _slots.emplace(key, Slot(made.release(), [](void* p) { delete static_cast<T*>(p); }));
    _order.push_back(key);
    return *raw;
  }

  // Puts `instance` in place of T's provider (tests). Must happen before T is first read.
  template <typename T>
  void override(std::unique_ptr<T> instance) {
    const std::type_index key(typeid(T));
    Q_ASSERT_X(!_slots.count(key), "RootScope::override", "provider already read");
    _slots.emplace(key, Slot(instance.release(), [](void* p) { delete static_cast<T*>(p); }));
    _order.push_back(key);
  }

  template <typename T>
  bool has() const {
    return _slots.count(std::type_index(typeid(T))) != 0;
  }

  // The scope that QML singletons of `engine` read from.
  void attach(QQmlEngine* engine);
  static RootScope* of(const QQmlEngine* engine);

 private:
  using Slot = std::unique_ptr<void, void (*)(void*)>;
  Platform _platform;
  std::unordered_map<std::type_index, Slot> _slots;
  std::unordered_map<std::type_index, bool> _building;
  std::vector<std::type_index> _order;
};

}  // namespace quarn
