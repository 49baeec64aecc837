#pragma once

#include <QObject>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

namespace quarn {

// One single-flight operation's result: every caller that arrives while it runs waits for it.
class RefreshFlight : public QObject {
  Q_OBJECT
 public:
  bool done() const { return _done; }

  QCoro::Task<bool> wait() {
    if (_done) co_return _result;
    co_return co_await qCoro(this, &RefreshFlight::finished);
  }
  void finish(bool ok) {
    _done = true;
    _result = ok;
    Q_EMIT finished(ok);
  }

 Q_SIGNALS:
  void finished(bool ok);

 private:
  bool _done = false;
  bool _result = false;
};

}  // namespace quarn
