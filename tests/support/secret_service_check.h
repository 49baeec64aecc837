#pragma once

// Whether the platform's Secret Service answers, for tests of the real keyring.
#include "await_task.h"
#include "core/platform/keychain_secure_store.h"
#include "core/platform/secure_store.h"

#include <QString>
#include <QtTest>

namespace quarn::test {

// Why the keyring cannot be used here ("" when it answers a read through `store`).
inline QString secretServiceProblem(KeychainSecureStore& store, const QString& probeKey) {
  QString problem;
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    problem = QStringLiteral("no D-Bus session");
  } else {
    try {
      await(store.read(probeKey));
    } catch (const StoreError& e) {
      problem = QString::fromUtf8(e.what());
    }
  }
  if (problem.isEmpty()) return {};
  return QStringLiteral(
             "Secret Service unreachable (%1); run under dbus-run-session -- bash tools/with-keyring.sh")
      .arg(problem);
}

}  // namespace quarn::test

// Skips the test on a developer machine without a keyring and fails it in CI.
#define QUARN_REQUIRE_SECRET_SERVICE(store, probeKey)                                                  \
  do {                                                                                                 \
    const QString quarnKeyringProblem = quarn::test::secretServiceProblem(store, probeKey);            \
    if (!quarnKeyringProblem.isEmpty()) {                                                              \
      if (qEnvironmentVariable("CI") == QLatin1String("true")) QFAIL(qPrintable(quarnKeyringProblem)); \
      QSKIP(qPrintable(quarnKeyringProblem));                                                          \
    }                                                                                                  \
  } while (false)
