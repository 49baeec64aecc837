#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <functional>
#include <utility>

namespace quarn {

// Non-template base so that every holder shares one Qt signal; QML property NOTIFYs use it.
class HolderBase : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

 Q_SIGNALS:
  void stateChanged();
};

// A state holder ("Controller"): one immutable state value, replaced whole, then signalled.
//
//  - read:   state()
//  - watch:  watch(ctx, fn)               fn(next) after every replacement
//            watch(ctx, select, fn)       fn(selected) only when select(state) changed
//  - listen: listen(ctx, fn)              fn(previous, next)
//
// A replacement equal to the current state (when S has ==) notifies nobody.
template <typename S>
class Holder : public HolderBase {
 public:
  using State = S;

  explicit Holder(S initial = S{}, QObject* parent = nullptr)
      : HolderBase(parent), _state(std::move(initial)) {}

  const S& state() const { return _state; }

  QMetaObject::Connection listen(const QObject* context, std::function<void(const S&, const S&)> fn) {
    return connect(this, &HolderBase::stateChanged, context,
                   [this, fn = std::move(fn)] { fn(*_previous, _state); });
  }

  QMetaObject::Connection watch(const QObject* context, std::function<void(const S&)> fn) {
    return connect(this, &HolderBase::stateChanged, context, [this, fn = std::move(fn)] { fn(_state); });
  }

  template <typename Select, typename Fn>
  QMetaObject::Connection watch(const QObject* context, Select select, Fn fn) {
    return listen(context, [select = std::move(select), fn = std::move(fn)](const S& prev, const S& next) {
      auto before = select(prev);
      auto after = select(next);
      if (!(before == after)) fn(after);
    });
  }

 protected:
  void setState(S next) {
    if constexpr (std::equality_comparable<S>) {
      if (next == _state) return;
    }
    S previous = std::exchange(_state, std::move(next));
    // Listeners may replace the state again while this one is being announced; each
    // announcement keeps its own "previous".
    const S* outer = std::exchange(_previous, &previous);
    Q_EMIT stateChanged();
    _previous = outer;
  }

 private:
  S _state;
  const S* _previous = nullptr;
};

}  // namespace quarn
