// What reading the access token costs per request: the platform's secure store on its own
// (one Secret Service round trip per read) against the store the client uses (a write-through
// copy in memory). Run inside a keyring session:
//   dbus-run-session -- bash tools/with-keyring.sh build/bench/bench_token_read
#include "core/platform/cached_secure_store.h"
#include "core/platform/keychain_secure_store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QUuid>

#include <qcoro/qcorotask.h>

namespace {

QCoro::Task<void> measure(quarn::SecureStore& store, QString key, int rounds, QString label) {
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < rounds; ++i) co_await store.read(key);
  const double micros = static_cast<double>(timer.nsecsElapsed()) / 1000.0 / rounds;
  QTextStream(stdout) << label << ": " << QString::number(micros, 'f', 1) << " µs per read (" << rounds
                      << " reads)\n";
}

QCoro::Task<int> run() {
  const QString key = QStringLiteral("quarn-bench-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  auto keychain = std::make_shared<quarn::KeychainSecureStore>(QStringLiteral("Quarn bench"));
  quarn::CachedSecureStore cached(keychain);
  try {
    co_await cached.write(key, QStringLiteral("eyJhbGciOi.eyJleHAiOjE3.c2lnbmF0dXJl"));
    co_await measure(*keychain, key, 200, QStringLiteral("secure store"));
    co_await measure(cached, key, 200000, QStringLiteral("write-through copy"));
    co_await cached.remove(key);
  } catch (const std::exception& e) {
    QTextStream(stderr) << "bench_token_read: " << e.what() << "\n";
    co_return 1;
  }
  co_return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  return QCoro::waitFor(run());
}
