// The window's paced incubation: an IncubationPace holds it while active, and objects
// created asynchronously are completed both paced and not. A DeletionHold puts off the
// deletion of what it watches while holding, and the record pager holds the pages it lets go
// mid-move.
#include "shared/widgets/paced_incubation.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <algorithm>
#include <functional>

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

  // Deleted later while holding: kept (the oldest deleted past kMaxHeld) until holding ends;
  // unwatched objects and deletions while not holding go at once.
  void deletionHoldKeepsUntilRest_data() {
    QTest::addColumn<int>("objects");
    QTest::newRow("one") << 1;
    QTest::newRow("as many as held") << DeletionHold::kMaxHeld;
    QTest::newRow("more than held") << DeletionHold::kMaxHeld + 2;
  }
  void deletionHoldKeepsUntilRest() {
    QFETCH(int, objects);
    DeletionHold hold;
    QList<QPointer<QObject>> watched;
    for (int i = 0; i < objects; ++i) {
      watched << new QObject;
      hold.watch(watched.last());
    }
    QPointer<QObject> other = new QObject;
    hold.setHolding(true);
    for (const QPointer<QObject>& o : watched) o->deleteLater();
    other->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(other.isNull());
    const int kept = std::min(objects, DeletionHold::kMaxHeld);
    QCOMPARE(hold.held(), kept);
    for (int i = 0; i < objects; ++i) QCOMPARE(watched[i].isNull(), i < objects - kept);
    hold.setHolding(false);
    QTRY_COMPARE(hold.held(), 0);
    for (const QPointer<QObject>& o : watched) QVERIFY(o.isNull());
    // Not holding, a watched object goes at once.
    QPointer<QObject> late = new QObject;
    hold.watch(late);
    late->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(late.isNull());
  }

  // The record pager's pages let go while a turn slides are deleted only once it has rested.
  void pagerDeletesPagesAfterTheMove() {
    QQuickView view;
    PacedIncubationController::install(*view.engine(), view);
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(view.engine());
    component.setData(
        "import QtQuick\nimport Quarn\nRecordPager {\n id: pager\n width: 300; height: 200; model: 20\n"
        " delegate: RecordPage { required property int index; objectName: \"page\" + index;"
        " width: pager.width; height: pager.height }\n}\n",
        QUrl(QStringLiteral("qrc:/pager_test.qml")));
    auto* pager = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(pager, qPrintable(component.errorString()));
    view.setContent(QUrl(), &component, pager);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QMetaObject::invokeMethod(pager, "jumpTo", Q_ARG(QVariant, 5));
    QTest::qWait(200);
    auto* hold = pager->findChild<DeletionHold*>();
    QVERIFY(hold);
    bool moving = false;
    int deletedMoving = 0;
    QList<QPointer<QObject>> pages;
    // The pages outlive this function; their watches end with it, before what they count.
    QObject watching;
    const auto watchPages = [&] {
      for (QQuickItem* page : pager->property("contentItem").value<QQuickItem*>()->childItems()) {
        if (!page->objectName().startsWith(QLatin1String("page")) || pages.contains(page)) continue;
        pages << page;
        connect(page, &QObject::destroyed, &watching, [&] { deletedMoving += moving; });
      }
    };
    watchPages();
    int heldMost = 0;
    QMetaObject::Connection finished = connect(pager, SIGNAL(moveFinished()), this, SLOT(noteMoveFinished()));
    _onFinished = [&] {
      moving = false;
      heldMost = std::max(heldMost, hold->held());
    };
    // Three turns forward: each lets go of the page furthest behind.
    for (int to = 6; to <= 8; ++to) {
      moving = true;
      QMetaObject::invokeMethod(pager, "animateTo", Q_ARG(QVariant, to));
      QTRY_VERIFY_WITH_TIMEOUT(!moving, 3000);
      watchPages();
      QCOMPARE(deletedMoving, 0);
      QTRY_COMPARE(hold->held(), 0);
    }
    disconnect(finished);
    // The pages that fell behind are gone.
    int gone = 0;
    for (const QPointer<QObject>& page : pages) {
      if (!page) {
        ++gone;
        continue;
      }
      QVERIFY2(page->objectName().mid(4).toInt() >= 6, qPrintable(page->objectName()));
    }
    QVERIFY(gone >= 1);
    // A move ended with a page it let go still held.
    QVERIFY(heldMost > 0);
  }

 public slots:
  void noteMoveFinished() {
    if (_onFinished) _onFinished();
  }

 private:
  std::function<void()> _onFinished;
};

QTEST_MAIN(TestPacedIncubation)
#include "tst_paced_incubation.moc"
