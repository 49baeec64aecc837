/*
 * Holds the state of one toast and hides it after a set time. _show() publishes a new state and
 * starts the timer, whose timeout calls dismiss().
 */
#include "shared/util/toast_util.h"

#include "core/platform/clock.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

namespace quarn {

ToastUtil::ToastUtil(std::shared_ptr<Clock> clock, QObject* parent)
    : Holder(ToastState{}, parent), _clock(std::move(clock)), _timer(_clock->createTimer()) {
  connect(_timer.get(), &ClockTimer::timeout, this, &ToastUtil::dismiss);
}

ToastUtil::~ToastUtil() = default;

ToastUtil* ToastUtil::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, toastProvider);
}

QString ToastUtil::kindName() const {
  switch (state().kind) {
    case ToastKind::fail:
      return QStringLiteral("fail");
    case ToastKind::success:
      return QStringLiteral("success");
    case ToastKind::plain:
      break;
  }
  return QStringLiteral("plain");
}

void ToastUtil::_show(const QString& text, ToastKind kind) {
  // The raised serial makes a repeat of the same text a different state.
  setState(ToastState{state().serial + 1, true, text, kind});
  _timer->start(kShownFor, true);
}

void ToastUtil::dismiss() {
  // Stopped first, as dismiss() can also be called before the timeout; an old timeout could
  // otherwise hide a later toast.
  _timer->stop();
  if (!state().visible) return;
  // Only `visible` changes; text, kind and serial stay readable after hiding.
  ToastState next = state();
  next.visible = false;
  setState(next);
}

ToastUtil& toastProvider(RootScope& scope) {
  return scope.provide<ToastUtil>([&] { return new ToastUtil(scope.platform().clock); });
}

}  // namespace quarn
