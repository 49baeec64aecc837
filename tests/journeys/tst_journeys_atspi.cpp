// What the screen reader service (AT-SPI) is told about the window, read through the
// accessibility bus as a screen reader reads it: the pages the pager rests beside are not
// showing (they are while a drag brings one in), the status bar's goal period is named and
// read out, and no row is there with an empty name.
#include "journey.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>

using namespace quarn::journey;

namespace {

// The pages of the feed's pager, built ones only.
QList<QQuickItem*> feedPages(const Journey& j) {
  QList<QQuickItem*> pages;
  walkItems(j.window()->contentItem(), [&](QQuickItem* i) {
    if (i->objectName() == QLatin1String("memberCard")) pages << i;
  });
  return pages;
}

// The record text shown on `page`.
QString recordTextOf(QQuickItem* page) {
  auto* text = page->findChild<QQuickItem*>(QStringLiteral("recordText"));
  return text ? Journey::textOf(text) : QString();
}

// The names of the nodes of `page` the accessibility tree does not mark invisible.
QStringList namedShowingWithin(const Journey& j, QQuickItem* page) {
  QStringList names;
  for (const Journey::AccessibleNode& n : j.accessibleTree()) {
    if (!n.invisible && n.item && isWithin(n.item, page)) names << n.name;
  }
  return names;
}

QString describe(const QList<Journey::AtspiNode>& tree) {
  QStringList lines;
  for (const Journey::AtspiNode& n : tree)
    lines << QStringLiteral("%1%2 '%3' '%4'%5")
                 .arg(QString(n.depth * 2, u' '), n.role, n.name, n.description,
                      n.showing ? QStringLiteral(" showing") : QString());
  return lines.join(u'\n');
}

}  // namespace

class TestAtspiJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void screenReaderTree_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("zh") << "zh";
  }
  void screenReaderTree() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(QStringLiteral("Quarn Crew"), 20000));
    QVERIFY(j.waitFor(QStringLiteral("Ava Hart")));

    // The pager rests on the first member with the next page built beside it.
    QQuickItem* shown = nullptr;
    QQuickItem* beside = nullptr;
    QVERIFY(j.waitUntil(
        [&] {
          shown = beside = nullptr;
          for (QQuickItem* page : feedPages(j)) {
            const QString text = recordTextOf(page);
            if (text.startsWith(QLatin1String("Spent the morning"))) shown = page;
            if (text == QLatin1String("Shipped the viewer")) beside = page;
          }
          return shown && beside;
        },
        "the first page and the one built beside it"));
    const QString besideText = QStringLiteral("Shipped the viewer");

    // Not one node of the page beside is reported showing, nor visible to the tree.
    QList<Journey::AtspiNode> tree;
    QVERIFY(j.waitUntil([&] { return !(tree = j.atspiTree()).isEmpty(); }, "the AT-SPI tree", 60000));
    bool firstShowing = false;
    for (const Journey::AtspiNode& n : tree) {
      QVERIFY2(!(n.showing && n.name == besideText), qPrintable(describe(tree)));
      firstShowing |= n.showing && n.name.startsWith(QLatin1String("Spent the morning"));
    }
    QVERIFY2(firstShowing, qPrintable(describe(tree)));
    QVERIFY2(namedShowingWithin(j, beside).isEmpty(), qPrintable(namedShowingWithin(j, beside).join(u'|')));
    QVERIFY(!namedShowingWithin(j, shown).isEmpty());

    // No row is there with an empty name, nor the goal period while it is hidden. (A record of
    // an AI footprint card alone, on the own wall built behind the feed, had a text row with
    // none.)
    for (const Journey::AtspiNode& n : tree) {
      QVERIFY2(!(n.role == QLatin1String("label") && n.name.trimmed().isEmpty()), qPrintable(describe(tree)));
      QVERIFY2(!n.name.startsWith(t("Goal period", "目标周期")), qPrintable(describe(tree)));
    }

    // A drag brings the page beside into view: it shows while the finger moves.
    QQuickItem* pager = j.findByObjectName(QStringLiteral("feedPager")).value(0);
    QVERIFY(pager);
    const QPoint from = pager->mapToScene(QPointF(pager->width() / 2, pager->height() / 2)).toPoint();
    QTest::mousePress(j.window(), Qt::LeftButton, {}, from);
    for (int dx = 10; dx <= 120; dx += 10) QTest::mouseMove(j.window(), from - QPoint(dx, 0), 16);
    QVERIFY(j.waitUntil([&] { return beside->isVisible(); }, "the page beside shown by the drag"));
    QVERIFY(namedShowingWithin(j, beside).contains(besideText));
    j.screenshot(language + "-drag");
    QTest::mouseRelease(j.window(), Qt::LeftButton, {}, from - QPoint(120, 0));

    // Zhou Yi's goal: the status bar's pill is named "Goal period" and reads out the period.
    QVERIFY(j.tap(QStringLiteral("Yi")));
    QVERIFY(j.waitUntil(
        [&] {
          QQuickItem* pill = j.findByObjectName(QStringLiteral("goalPill")).value(0);
          return pill && Journey::nameOf(pill) == t("Goal period", "目标周期") &&
                 Journey::descriptionOf(pill) == yiGoalPeriod();
        },
        "Zhou Yi's goal period in the status bar"));
    bool goalRead = false;
    QVERIFY(j.waitUntil(
        [&] {
          tree = j.atspiTree();
          for (const Journey::AtspiNode& n : tree) {
            goalRead |= n.showing && n.role == QLatin1String("push button") &&
                        n.name == t("Goal period", "目标周期") && n.description == yiGoalPeriod();
          }
          return goalRead;
        },
        "the goal period read out", 30000));
    j.screenshot(language + "-goal");
  }
};

QUARN_JOURNEY_MAIN(TestAtspiJourneys)
#include "tst_journeys_atspi.moc"
