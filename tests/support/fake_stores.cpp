/*
 * Keeps secrets and preferences in hash tables and places the application's folders under a
 * temporary directory. Tests set public flags to make calls fail or wait. The secure store raises
 * its counters before it throws, so failed calls are counted too.
 */
#include "fake_stores.h"

#include <QDir>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace quarn::test {

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key) {
  ++reads;
  readKeys.append(key);
  if (readLatency.count() > 0) {
    // One read at a time, in the order asked for.
    QTimer wait;
    wait.setSingleShot(true);
    // With a latency of 10 ms, three reads asked for together wait 10, 20 and 30 ms, so they
    // finish one by one in order.
    wait.start(readLatency * ++_readsWaiting);
    co_await wait;
    --_readsWaiting;
  }
  ++readsAnswered;
  // Checked after the wait, as is the lookup below, so changes a test makes meanwhile decide the
  // result.
  if (failing) throw quarn::StoreError("secure store unavailable");
  auto it = values.constFind(key);
  co_return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> FakeSecureStore::write(QString key, QString value) {
  ++writes;
  if (failing) throw quarn::StoreError("secure store unavailable");
  if (failWrites) throw quarn::StoreError("No space left on device");
  values.insert(key, value);
  co_return;
}

QCoro::Task<void> FakeSecureStore::remove(QString key) {
  ++removes;
  if (failing) throw quarn::StoreError("secure store unavailable");
  values.remove(key);
  co_return;
}

std::optional<QString> MemoryPrefsStore::value(const QString& key) const {
  if (!openable) return std::nullopt;
  auto it = values.constFind(key);
  return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

bool MemoryPrefsStore::setValue(const QString& key, const QString& value) {
  // A refused write leaves the old value in place.
  if (!openable || failWrites) return false;
  values.insert(key, value);
  return true;
}

bool MemoryPrefsStore::remove(const QString& key) {
  if (!openable || failWrites) return false;
  values.remove(key);
  return true;
}

TempFolders::TempFolders() {
  for (const char* sub : {"support", "temp", "home"}) QDir(_dir.path()).mkpath(QLatin1String(sub));
}

QString TempFolders::appSupport() const {
  return _dir.filePath(QStringLiteral("support"));
}
QString TempFolders::temp() const {
  return _dir.filePath(QStringLiteral("temp"));
}
QString TempFolders::home() const {
  return _dir.filePath(QStringLiteral("home"));
}

}  // namespace quarn::test
