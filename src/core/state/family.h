#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>

namespace quarn {

// A family of holders keyed by an argument: one holder per key, created on first
// lookup and kept for the family's life.
template <typename Key, typename H>
class Family {
 public:
  using Make = std::function<std::unique_ptr<H>(const Key&)>;

  explicit Family(Make make) : _make(std::move(make)) {}

  H& of(const Key& key) {
    auto it = _items.find(key);
    if (it == _items.end()) it = _items.emplace(key, _make(key)).first;
    return *it->second;
  }

  H* peek(const Key& key) const {
    auto it = _items.find(key);
    return it == _items.end() ? nullptr : it->second.get();
  }

  bool contains(const Key& key) const { return _items.count(key) != 0; }
  std::size_t size() const { return _items.size(); }

  // Forgets one key so that its next lookup builds the holder afresh.
  void invalidate(const Key& key) { _items.erase(key); }

 private:
  Make _make;
  std::map<Key, std::unique_ptr<H>> _items;
};

}  // namespace quarn
