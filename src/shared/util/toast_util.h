#pragma once

#include "core/state/holder.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

#include <chrono>
#include <memory>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class Clock;
class ClockTimer;
class RootScope;

enum class ToastKind { plain, fail, success };

// The one toast on screen: a new toast replaces the shown one at once.
struct ToastState {
  int serial = 0;  // raised by every new toast
  bool visible = false;
  QString text;
  ToastKind kind = ToastKind::plain;
  bool operator==(const ToastState&) const = default;
};

// Error, success and plain toasts, shown by the toast host at the root (ToastHost.qml).
// C++: toastProvider(scope).fail(text); QML: ToastUtil.success(text).
class ToastUtil : public Holder<ToastState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool visible READ visible NOTIFY stateChanged)
  Q_PROPERTY(QString text READ text NOTIFY stateChanged)
  // "plain", "fail" or "success".
  Q_PROPERTY(QString kind READ kindName NOTIFY stateChanged)
  Q_PROPERTY(int serial READ serial NOTIFY stateChanged)
 public:
  static constexpr std::chrono::milliseconds kShownFor{1200};

  explicit ToastUtil(std::shared_ptr<Clock> clock, QObject* parent = nullptr);
  ~ToastUtil() override;
  static ToastUtil* create(QQmlEngine* engine, QJSEngine*);

  Q_INVOKABLE void fail(const QString& text) { _show(text, ToastKind::fail); }
  Q_INVOKABLE void success(const QString& text) { _show(text, ToastKind::success); }
  // The plain toast: the text alone, for neutral notices.
  Q_INVOKABLE void show(const QString& text) { _show(text, ToastKind::plain); }
  Q_INVOKABLE void dismiss();

  bool visible() const { return state().visible; }
  QString text() const { return state().text; }
  QString kindName() const;
  int serial() const { return state().serial; }

 private:
  void _show(const QString& text, ToastKind kind);
  std::shared_ptr<Clock> _clock;
  std::unique_ptr<ClockTimer> _timer;
};

ToastUtil& toastProvider(RootScope& scope);

}  // namespace quarn
