// The window's paced incubation: an IncubationPace holds it while active, and objects
// created asynchronously are completed both paced and not.
#include "shared/widgets/paced_incubation.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(QuarnPlugin)

using namespace quarn;

class TestPacedIncubation : public QObject {
  Q_OBJECT
 private slots:
  // Each active pace holds the controller once; going inactive or away lets it go.
  void paceHoldsWhileActive() {
    QQuickView view;
    PacedIncubationController* controller = PacedIncubationController::install(*view.engine(), view);
    QCOMPARE(PacedIncubationController::of(view.engine()), controller);
    QQmlComponent component(view.engine());
    component.setData(
        "import QtQuick\nimport Quarn\nItem {\n property bool moving: false\n"
        " IncubationPace { active: true }\n IncubationPace { objectName: \"moving\"; active: "
        "moving }\n}\n",
        QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    QVERIFY(controller->paced());
    root->setProperty("moving", true);
    QVERIFY(controller->paced());
    auto* moving = root->findChild<IncubationPace*>(QStringLiteral("moving"));
    QVERIFY(moving);
    root->setProperty("moving", false);
    QVERIFY(controller->paced());  // the first pace still holds
    root->setProperty("moving", true);
    root.reset();
    QVERIFY(!controller->paced());
  }

  // Objects the window's own controller was building when the paced one came are built on.
  void installTakesOverPendingObjects() {
    QQuickView view;
    QQmlComponent heavy(view.engine());
    heavy.setData("import QtQuick\nItem { Rectangle {} Rectangle {} }\n", QUrl());
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    heavy.create(incubator);
    PacedIncubationController::install(*view.engine(), view);
    QVERIFY(!incubator.isReady());
    QTRY_VERIFY_WITH_TIMEOUT(incubator.isReady(), 5000);
    delete incubator.object();
  }

  // Objects built asynchronously complete whether the window draws frames (paced) or rests.
  void asynchronousObjectsComplete_data() {
    QTest::addColumn<bool>("paced");
    QTest::newRow("resting") << false;
    QTest::newRow("paced, drawing") << true;
  }
  void asynchronousObjectsComplete() {
    QFETCH(bool, paced);
    QQuickView view;
    PacedIncubationController* controller = PacedIncubationController::install(*view.engine(), view);
    QQmlComponent spinner(view.engine());
    spinner.setData(
        "import QtQuick\nRectangle { width: 40; height: 40; color: \"red\"\n"
        " RotationAnimation on rotation { from: 0; to: 360; duration: 500; loops: -1 } }\n",
        QUrl());
    view.setContent(QUrl(), &spinner, spinner.create());
    view.resize(100, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (paced) controller->hold();
    QQmlComponent heavy(view.engine());
    QByteArray rows;
    for (int i = 0; i < 200; ++i) rows += "  Rectangle { width: 10; height: 10 }\n";
    heavy.setData("import QtQuick\nColumn {\n" + rows + "}\n", QUrl());
    QQmlIncubator incubator(QQmlIncubator::Asynchronous);
    heavy.create(incubator);
    QVERIFY(!incubator.isReady());
    QTRY_VERIFY_WITH_TIMEOUT(incubator.isReady(), 10000);
    std::unique_ptr<QObject> built(incubator.object());
    QCOMPARE(qobject_cast<QQuickItem*>(built.get())->childItems().size(), 200);
    if (paced) controller->release();
  }
};

QTEST_MAIN(TestPacedIncubation)
#include "tst_paced_incubation.moc"
