#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

#include <optional>

namespace quarn {

class RootScope;

// Refreshes what is shown when the window comes back to the front (false → true of the
// window-visible flag), at most once per 10 s from the start of its previous refresh. The
// first value it sees is no change. While composing the refresh does nothing, but the time is
// still taken.
class FocusRefreshListenerState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
 public:
  static constexpr qint64 kSpacingMs = 10'000;

  explicit FocusRefreshListenerState(QObject* parent = nullptr) : QObject(parent) {}
  // Starts listening at once (tests, and views that have a scope at hand).
  explicit FocusRefreshListenerState(RootScope& scope, QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

 private:
  void _start(RootScope& scope);
  void _onVisible(bool was, bool now);

  RootScope* _scope = nullptr;
  std::optional<qint64> _lastRefresh;
};

}  // namespace quarn
