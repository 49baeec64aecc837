// Journeys across accounts and around the home screen's life: what a draft leaves behind when
// the account changes, the tray's switches over the comment face, and a cold start.
#include "journey.h"

#include <QAction>
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quarn::journey;

namespace {

const QString kSpace = QStringLiteral("Quarn Crew");

}  // namespace

class TestAccountJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A record half written when the account is switched from the tray: the next sign-in lands on
  // the space, not in the previous user's composing view, and nothing was posted.
  void composeThenSwitchAccount() {
    Journey j({.activityEveryMs = 0, .standinArgs = {"--qr-delay-ms", "300"}});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(kSpace, 20000));
    QVERIFY(j.tap(QStringLiteral("New record")));
    QVERIFY(j.waitFor(QStringLiteral("Cancel")));
    j.typeText(QStringLiteral("Half a thought"));
    QVERIFY(j.waitShowing(QStringLiteral("Half a thought")));

    QVERIFY(j.tapTrayMenu(QStringLiteral("Switch account")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/auth/sign-out"));
    // The sign-out clears the keyring over D-Bus first, which a loaded machine takes its time over.
    QVERIFY(j.waitShowing(QStringLiteral("Open the Quarn app and scan to log in"), 30000));
    QVERIFY(j.waitShowing(kSpace, 20000));
    QVERIFY(j.waitFor(QStringLiteral("New record")));
    QVERIFY(!j.find(QStringLiteral("Cancel")));
    QVERIFY(!j.showing(QStringLiteral("Half a thought")));
    QCOMPARE(j.countRequests("POST", "/api/v1/content"), 0);
  }

  // With animation mode on and the comment face up, "Always on top" and "Animation mode" from
  // the tray leave the home screen as it is: no second start-up, the comment face stays.
  void trayTogglesOverTheComments() {
    Journey j({.activityEveryMs = 0});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(kSpace, 20000));
    QVERIFY(j.tap(QStringLiteral("Comments"), 10000));
    QVERIFY(j.waitFor(QStringLiteral("Add a comment...")));
    QVERIFY(j.waitFor(QStringLiteral("Back to the record")));
    const int startUps = j.countRequests("GET", "/api/v1/team/list");
    const int memberLoads = j.countRequests("GET", "/api/v1/team/members");

    QVERIFY(j.tapTrayMenu(QStringLiteral("Always on top")));
    QVERIFY(j.waitUntil([&] { return j.window()->flags().testFlag(Qt::WindowStaysOnTopHint); }, "on top"));
    QVERIFY(j.waitUntil([&] { return trayAction(j, QStringLiteral("Always on top"))->isChecked(); },
                        "always on top checked"));
    QVERIFY(j.waitFor(QStringLiteral("Add a comment...")));
    QVERIFY(j.tapTrayMenu(QStringLiteral("Always on top")));
    QVERIFY(
        j.waitUntil([&] { return !j.window()->flags().testFlag(Qt::WindowStaysOnTopHint); }, "not on top"));
    QVERIFY(j.waitFor(QStringLiteral("Add a comment...")));
    QCOMPARE(j.countRequests("GET", "/api/v1/team/list"), startUps);
    QCOMPARE(j.countRequests("GET", "/api/v1/team/members"), memberLoads);

    // Animation mode off brings the main page to the front, on again keeps it there.
    QVERIFY(j.tapTrayMenu(QStringLiteral("Animation mode")));
    QVERIFY(j.waitGone(QStringLiteral("Add a comment...")));
    QVERIFY(j.waitFor(QStringLiteral("New record")));
    QVERIFY(j.tapTrayMenu(QStringLiteral("Animation mode")));
    QVERIFY(j.waitUntil([&] { return trayAction(j, QStringLiteral("Animation mode"))->isChecked(); },
                        "animation mode checked"));
    QVERIFY(j.waitFor(QStringLiteral("New record")));
    QCOMPARE(j.countRequests("GET", "/api/v1/team/list"), startUps);
    QCOMPARE(j.countRequests("GET", "/api/v1/team/members"), memberLoads);
  }
};

QUARN_JOURNEY_MAIN(TestAccountJourneys)
#include "tst_journeys_accounts.moc"
