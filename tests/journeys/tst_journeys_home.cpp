// Journeys of the home screen: signing in, browsing members and their records, pictures,
// appreciations, checklists, deleting, switching spaces, posting pictures and the tray.
#include "journey.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quarn::journey;

namespace {

// The strip's avatar of `member`, and whether it carries the ring.
QQuickItem* stripAvatar(const Journey& j, const QString& member) {
  const QList<QQuickItem*> strips = j.findByObjectName(QStringLiteral("memberRow"));
  return strips.isEmpty() ? nullptr : j.findWithin(strips.constFirst(), member);
}
}  // namespace

class TestHomeJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A new user scans the QR code; the stand-in confirms, and the home screen shows the first
  // space with its members in the strip.
  void signInByQr_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("en") << "en"
                        << "Open the Quarn app and scan to log in";
    QTest::newRow("zh") << "zh"
                        << "打开「澜栖舍」App,扫一扫登录";
  }
  void signInByQr() {
    QFETCH(QString, language);
    QFETCH(QString, prompt);
    Journey j({.language = language, .signedIn = false, .standinArgs = {"--qr-delay-ms", "3000"}});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(prompt, 15000));
    QVERIFY(j.waitForRequest("POST", "/api/v1/auth/qr/create"));
    // Confirmed on the phone: the tokens arrive and the home screen follows.
    QVERIFY(j.waitFor("Quarn Crew", 20000));
    for (const QString& member : {QStringLiteral("Momo"), QStringLiteral("Ava Hart"), QStringLiteral("小雨")})
      QVERIFY2(j.waitUntil([&] { return stripAvatar(j, member) != nullptr; }, member), qPrintable(member));
    QVERIFY(!j.showing(prompt));
    j.screenshot(language);
  }
};

QUARN_JOURNEY_MAIN(TestHomeJourneys)
#include "tst_journeys_home.moc"
