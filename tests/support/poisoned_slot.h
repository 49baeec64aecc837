#pragma once

// Room for one object whose bytes are overwritten once it is destroyed. Code that still touches
// the object after its end (a late answer written into a closed screen) then reads a poisoned
// pointer and crashes at once, instead of writing into freed memory unseen. The storage itself
// stays valid until the slot goes, so nothing else can take its place meanwhile.
#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace quarn::test {

template <class T>
class PoisonedSlot {
 public:
  PoisonedSlot() = default;
  PoisonedSlot(const PoisonedSlot&) = delete;
  PoisonedSlot& operator=(const PoisonedSlot&) = delete;
  ~PoisonedSlot() { destroy(); }

  template <class... Args>
  T* make(Args&&... args) {
    destroy();
    _object = new (_bytes) T(std::forward<Args>(args)...);
    return _object;
  }

  // Ends the object and fills its bytes with a pattern no pointer can follow.
  void destroy() {
    if (!_object) return;
    _object->~T();
    _object = nullptr;
    std::memset(_bytes, 0xA5, sizeof _bytes);
  }

  T* get() const { return _object; }
  T* operator->() const { return _object; }

 private:
  alignas(T) std::byte _bytes[sizeof(T)];
  T* _object = nullptr;
};

}  // namespace quarn::test
