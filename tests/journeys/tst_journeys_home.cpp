// Journeys of the home screen: signing in, browsing members and their records, pictures,
// appreciations, checklists, deleting, switching spaces, posting pictures and the tray.
#include "journey.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrlQuery>

using namespace quarn::journey;

namespace {

// --- Browsing the home screen.

// The members of "Quarn Crew" in the strip's order (newest record first), with a text showing on
// the latest record of each.
struct Member {
  QString name, text;
};
const QList<Member>& crew() {
  static const QList<Member> members{{"陈思远", "Spent the morning chasing a flaky test"},
                                     {"linq", "Shipped the viewer"},
                                     {"小雨", "今天把设计稿的第二版交出去了"},
                                     {"Yi", "Sketch something every day this month"},
                                     {"Sam Reed", "Team lunch on Friday: where?"},
                                     {"Momo", "Run 5 km every morning"},
                                     {"Ava Hart", "Frank Herbert"}};
  return members;
}

// What a screen reader reads of `item`'s state `flag` ("selected", "checked").
bool accessibleFlag(const QQuickItem* item, const char* flag) {
  if (!item) return false;
  for (QObject* child : item->children()) {
    for (const QMetaObject* m = child->metaObject(); m; m = m->superClass()) {
      if (qstrcmp(m->className(), "QQuickAccessibleAttached") == 0) return child->property(flag).toBool();
    }
  }
  return false;
}

// The first reachable item under `scope` whose name or text contains `part`.
QQuickItem* withinContaining(const Journey& j, QQuickItem* scope, const QString& part) {
  QQuickItem* found = nullptr;
  if (!scope) return nullptr;
  walkItems(scope, [&](QQuickItem* i) {
    if (found || j.reachableRect(i).isEmpty()) return;
    if (Journey::nameOf(i).contains(part) || Journey::textOf(i).contains(part)) found = i;
  });
  return found;
}

// The record on the page in view names `author` and shows `text`.
bool cardShows(const Journey& j, const QString& pagerName, const QString& author, const QString& text) {
  QQuickItem* pager = only(j.findByObjectName(pagerName));
  if (!pager) return false;
  QList<QQuickItem*> cards;
  walkItems(pager, [&](QQuickItem* i) {
    if ((i->objectName() == QLatin1String("memberCard") ||
         i->objectName() == QLatin1String("personalPage")) &&
        !j.reachableRect(i).isEmpty())
      cards.append(i);
  });
  // One page in full view, not two halves of a move.
  if (cards.size() != 1 || j.reachableRect(cards.first()).width() < pager->width() - 1) return false;
  return (author.isEmpty() || j.findWithin(cards.first(), author)) &&
         withinContaining(j, cards.first(), text);
}

// The ring sits on `member`'s avatar alone, and a screen reader hears that one selected.
bool ringOn(const Journey& j, const QString& member) {
  QQuickItem* avatar = stripAvatar(j, member);
  if (!avatar || !accessibleFlag(avatar, "selected")) return false;
  for (const Member& m : crew()) {
    if (m.name != member && accessibleFlag(stripAvatar(j, m.name), "selected")) return false;
  }
  // The ring drawn in full around that avatar, and no other ring showing.
  const QList<QQuickItem*> rings = j.findByObjectName(QStringLiteral("memberRing"));
  return rings.size() == 1 && rings.first()->opacity() > 0.99 && rings.first()->parentItem() == avatar;
}

bool showsMember(const Journey& j, const Member& m) {
  return cardShows(j, QStringLiteral("feedPager"), m.name, m.text) && ringOn(j, m.name);
}

// The goal pill of the status bar as a screen reader reads it (its name, then the period),
// "" when none shows.
Json lastRequestTo(const Journey& j, const QString& method, const QString& path) {
  const QList<Json> all = j.requestsTo(method, path);
  return all.isEmpty() ? Json() : all.last();
}

QString queryValue(const Json& request, const QString& key) {
  return QUrlQuery(QString::fromStdString(request.value("query", std::string())))
      .queryItemValue(key, QUrl::FullyDecoded);
}

// Taps the row `name` of the space switcher, scrolling its list when the row is out of sight.
bool tapSwitcherRow(Journey& j, const QString& name) {
  for (int turn = 0; turn < 4 && !j.find(name); ++turn) {
    QQuickItem* list = only(j.findByObjectName(QStringLiteral("switcherList")));
    if (!list || !j.wheel(list, -2)) return false;
    QTest::qWait(200);
  }
  return j.tap(name);
}

// A signed-in start reaches the home screen: "Quarn Crew", every member in the strip and the
// first member's record.
bool homeShown(Journey& j) {
  if (!j.waitShowing("Quarn Crew", 20000)) return false;
  for (const Member& m : crew())
    if (!j.waitUntil([&] { return stripAvatar(j, m.name) != nullptr; }, m.name)) return false;
  return j.waitUntil([&] { return showsMember(j, crew()[0]); }, "the first member shown");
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
    QTest::addColumn<QString>("scanned");
    QTest::newRow("en") << "en"
                        << "Open the Quarn app and scan to log in"
                        << "Scan successful";
    QTest::newRow("zh") << "zh"
                        << "打开「澜栖舍」App,扫一扫登录"
                        << "扫描成功";
  }
  void signInByQr() {
    QFETCH(QString, language);
    QFETCH(QString, prompt);
    QFETCH(QString, scanned);
    Journey j({.language = language, .signedIn = false, .standinArgs = {"--qr-delay-ms", "3000"}});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing(prompt, 15000));
    QVERIFY(j.waitForRequest("POST", "/api/v1/auth/qr/create"));
    // Scanned on the phone: the card turns to its scanned face.
    QVERIFY(j.waitShowing(scanned, 15000));
    // Confirmed on the phone: the tokens arrive and the home screen follows.
    QVERIFY(j.waitFor("Quarn Crew", 20000));
    for (const QString& member : {QStringLiteral("Momo"), QStringLiteral("Ava Hart"), QStringLiteral("小雨")})
      QVERIFY2(j.waitUntil([&] { return stripAvatar(j, member) != nullptr; }, member), qPrintable(member));
    QVERIFY(!j.showing(prompt));
    j.screenshot(language);
  }

  // Avatars tapped in the strip: each shows that member's latest record, ringed alone; a group
  // chip narrows the strip to the group's members, and "All" brings everyone back.
  void browseByStrip_data() { languageRows(); }
  void browseByStrip() {
    QFETCH(QString, language);
    Journey j({.language = language});
    QVERIFY(j.started());
    // Nobody chosen yet: the first page's member.
    QVERIFY(homeShown(j));
    for (const int index : {6, 4, 2, 5}) {
      const Member& m = crew()[index];
      QVERIFY(j.tapItem(stripAvatar(j, m.name)));
      QVERIFY2(j.waitUntil([&] { return showsMember(j, m); }, m.name + " shown and ringed"),
               qPrintable(m.name));
    }
    j.screenshot(language + "-momo");

    // The group "Design" (linq, Ava Hart, 小雨): the strip narrows to them.
    QVERIFY(j.tap(QStringLiteral("Design")));
    QVERIFY(j.waitUntil(
        [&] { return queryValue(lastRequestTo(j, "GET", "/api/v1/content/team"), "group_id") == "g1"; },
        "the feed of the group asked for"));
    const QStringList design{"linq", "小雨", "Ava Hart"};
    const auto stripIs = [&](const QStringList& names) {
      for (const Member& m : crew()) {
        if ((stripAvatar(j, m.name) != nullptr) != names.contains(m.name)) return false;
      }
      return true;
    };
    QVERIFY(j.waitUntil([&] { return stripIs(design); }, "the strip of the group"));
    QVERIFY(j.tapItem(stripAvatar(j, QStringLiteral("Ava Hart"))));
    QVERIFY(j.waitUntil([&] { return showsMember(j, crew()[6]); }, "Ava Hart in the group"));
    j.screenshot(language + "-design");

    QVERIFY(j.tap(language == QLatin1String("zh") ? QStringLiteral("全部") : QStringLiteral("All")));
    QVERIFY(j.waitUntil(
        [&] {
          return lastRequestTo(j, "GET", "/api/v1/content/team")
                     .value("query", std::string())
                     .find("group_id") == std::string::npos;
        },
        "the whole space asked for"));
    QStringList everyone;
    for (const Member& m : crew()) everyone << m.name;
    QVERIFY(j.waitUntil([&] { return stripIs(everyone); }, "the whole strip back"));
    QVERIFY(j.waitUntil([&] { return showsMember(j, crew()[6]); }, "Ava Hart still shown"));
  }

  // Swipes turn the pager: the member shown and the ring follow, and the status bar describes the
  // record shown, its goal period included when it has one.
  void browseBySwiping_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("goalPeriod");
    QTest::newRow("en") << "en"
                        << "Goal period ";
    QTest::newRow("zh") << "zh"
                        << "目标周期 ";
  }
  void browseBySwiping() {
    QFETCH(QString, language);
    QFETCH(QString, goalPeriod);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.waitUntil([&] { return showsMember(j, crew()[0]); }, "the first member shown"));
    QQuickItem* pager = only(j.findByObjectName(QStringLiteral("feedPager")));
    QVERIFY(pager);
    const QString goal = goalPeriod + yiGoalPeriod();
    // A swipe from page `from` to page `to`. The live "self_sync" reloads the feed every 20 s; a
    // reload that empties and refills the pager under the finger may land the drag elsewhere, so
    // such a swipe starts again from `from`.
    const auto swipeTo = [&](qreal dx, int from, int to) {
      for (int attempt = 0; attempt < 2; ++attempt) {
        const int loads = j.countRequests("GET", "/api/v1/content/team");
        if (!j.swipe(pager, dx, 0)) return false;
        if (j.waitUntil([&] { return showsMember(j, crew()[to]); }, crew()[to].name + " swiped to", 5000))
          return true;
        if (j.countRequests("GET", "/api/v1/content/team") == loads) return false;
        if (!j.tapItem(stripAvatar(j, crew()[from].name)) ||
            !j.waitUntil([&] { return showsMember(j, crew()[from]); }, "back on " + crew()[from].name))
          return false;
      }
      return false;
    };
    // Left, page by page, to Zhou Yi's goal.
    for (int page = 1; page <= 3; ++page) {
      QVERIFY2(swipeTo(-200, page - 1, page), qPrintable(crew()[page].name));
      if (page < 3)
        QVERIFY(j.waitUntil([&] { return goalPill(j).isEmpty(); }, "no goal for " + crew()[page].name));
    }
    QVERIFY(j.waitUntil([&] { return goalPill(j) == goal; }, "Zhou Yi's goal period in the status bar"));
    j.screenshot(language + "-goal");
    // Right again: the goal goes with the record.
    QVERIFY(swipeTo(200, 3, 2));
    QVERIFY(j.waitUntil([&] { return goalPill(j).isEmpty(); }, "the goal period gone"));
    QVERIFY(swipeTo(-200, 2, 3));
    QVERIFY(j.waitUntil([&] { return goalPill(j) == goal; }, "Zhou Yi's goal again"));
    QVERIFY(swipeTo(-200, 3, 4));
    QVERIFY(j.waitUntil([&] { return goalPill(j).isEmpty(); }, "no goal for Sam Reed"));
  }

  // After posting, the user's own record shows with the ring on the user; when the pager later
  // moves by itself (the feed reloaded on the live "self_sync"), the status bar still describes
  // the record shown.
  void afterPosting_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("newRecord");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("confirm");
    QTest::newRow("en") << "en"
                        << "New record"
                        << "Post"
                        << "Confirm and post";
    QTest::newRow("zh") << "zh"
                        << "写记录"
                        << "发布"
                        << "确认发布";
  }
  void afterPosting() {
    QFETCH(QString, language);
    QFETCH(QString, newRecord);
    QFETCH(QString, post);
    QFETCH(QString, confirm);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    const Member& yi = crew()[3];
    QVERIFY(j.waitUntil([&] { return stripAvatar(j, yi.name) != nullptr; }, "Yi in the strip"));
    QVERIFY(j.tapItem(stripAvatar(j, yi.name)));
    QVERIFY(j.waitUntil([&] { return showsMember(j, yi) && !goalPill(j).isEmpty(); }, "Yi's goal shown"));

    const QString text = QStringLiteral("Lunch notes %1").arg(language);
    QVERIFY(j.tap(newRecord));
    j.typeText(text);
    QVERIFY(j.tap(post));
    QVERIFY(j.tap(confirm));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    QCOMPARE(
        QString::fromStdString(
            lastRequestTo(j, "POST", "/api/v1/content").value("body", Json::object()).value("content", "")),
        text);
    const Member mine{QStringLiteral("linq"), text};
    QVERIFY(j.waitUntil([&] { return showsMember(j, mine) && goalPill(j).isEmpty(); },
                        "the own record shown, ringed, described"));
    j.screenshot(language + "-posted");

    // The next "self_sync" reloads the feed: the pager refills and settles by itself.
    const int loads = j.countRequests("GET", "/api/v1/content/team");
    QVERIFY(j.waitUntil([&] { return j.countRequests("GET", "/api/v1/content/team") > loads; },
                        "a reload on the live activity", 40000));
    QTest::qWait(1000);
    QVERIFY(j.waitUntil([&] { return showsMember(j, mine) && goalPill(j).isEmpty(); },
                        "the own record still shown and described"));
    // A turn to Zhou Yi and back: the goal comes and goes with the record.
    QVERIFY(j.tapItem(stripAvatar(j, yi.name)));
    QVERIFY(j.waitUntil([&] { return showsMember(j, yi) && !goalPill(j).isEmpty(); }, "Yi's goal again"));
    QVERIFY(j.tapItem(stripAvatar(j, mine.name)));
    QVERIFY(
        j.waitUntil([&] { return showsMember(j, mine) && goalPill(j).isEmpty(); }, "the own record again"));
  }

  // The space switcher: into "周末读书会" and its members, the own wall under "My records" (which
  // describes its record again after a cancelled compose), and back into "Quarn Crew".
  void spaceSwitcher_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("switchSpace");
    QTest::addColumn<QString>("myRecords");
    QTest::addColumn<QString>("newRecord");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<QString>("whoCanSee");
    QTest::addColumn<QStringList>("everyone");  // the sheet's row, the status bar's label
    QTest::addColumn<QString>("onlyMe");
    QTest::newRow("en") << "en"
                        << "Switch space"
                        << "My records"
                        << "New record"
                        << "Cancel"
                        << "Comments"
                        << "Who can see" << QStringList{"Visible to everyone", "Everyone"} << "Only me";
    QTest::newRow("zh") << "zh"
                        << "切换空间"
                        << "我的记录"
                        << "写记录"
                        << "取消"
                        << "评论"
                        << "谁可以看" << QStringList{"所有人可见", "所有人可见"} << "仅自己";
  }
  void spaceSwitcher() {
    QFETCH(QString, language);
    QFETCH(QString, switchSpace);
    QFETCH(QString, myRecords);
    QFETCH(QString, newRecord);
    QFETCH(QString, cancel);
    QFETCH(QString, comments);
    QFETCH(QString, whoCanSee);
    QFETCH(QStringList, everyone);
    QFETCH(QString, onlyMe);
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.waitUntil([&] { return showsMember(j, crew()[0]); }, "the first member shown"));

    // Into the reading club: the service is told, its members load and show.
    QVERIFY(j.tap(QStringLiteral("Quarn Crew")));
    QVERIFY(j.waitFor(switchSpace));
    // Its grab bar, 36 × 4, 8 px below the sheet's top.
    const QRectF bar = sheetHandleBar(j, QStringLiteral("switcherHandle"));
    QCOMPARE(bar.size(), QSizeF(36, 4));
    QCOMPARE(bar.top(), 8.0);
    j.screenshot(language + "-switcher");
    QVERIFY(tapSwitcherRow(j, QStringLiteral("周末读书会")));
    QVERIFY(j.waitGone(switchSpace));
    QVERIFY(j.waitForRequest("POST", "/api/v1/team/touch"));
    QCOMPARE(
        lastRequestTo(j, "POST", "/api/v1/team/touch").value("body", Json::object()).value("team_id", ""),
        std::string("t5"));
    QVERIFY(j.waitUntil(
        [&] { return queryValue(lastRequestTo(j, "GET", "/api/v1/team/members"), "team_id") == "t5"; },
        "the club's members asked for"));
    for (const QString& member : {QStringLiteral("小雨"), QStringLiteral("陈思远"), QStringLiteral("linq")})
      QVERIFY2(j.waitUntil([&] { return stripAvatar(j, member) != nullptr; }, member), qPrintable(member));
    QVERIFY(!stripAvatar(j, QStringLiteral("Momo")));
    QVERIFY(j.waitUntil(
        [&] { return cardShows(j, "feedPager", "小雨", "这周读完了《活着》") && ringOn(j, "小雨"); },
        "小雨's record in the club"));
    QVERIFY(j.tapItem(stripAvatar(j, QStringLiteral("陈思远"))));
    QVERIFY(j.waitUntil(
        [&] { return cardShows(j, "feedPager", "陈思远", "第三章的人物关系有点乱") && ringOn(j, "陈思远"); },
        "陈思远's record in the club"));
    j.screenshot(language + "-club");

    // The own wall: the user's records, one per page.
    QVERIFY(j.tap(QStringLiteral("周末读书会")));
    QVERIFY(j.waitFor(switchSpace));
    QVERIFY(tapSwitcherRow(j, myRecords));
    QVERIFY(j.waitGone(switchSpace));
    QVERIFY(j.waitFor(myRecords));  // the space chip
    // The wall, asked for once since the start (the start-up shows the personal view first).
    QVERIFY(j.waitUntil([&] { return j.countRequests("GET", "/api/v1/content/memos") > 0; },
                        "the wall asked for"));
    const Json wallRequest = lastRequestTo(j, "GET", "/api/v1/content/memos");
    QCOMPARE(queryValue(wallRequest, "user_id"), QStringLiteral("1001"));
    QCOMPARE(queryValue(wallRequest, "team_id"), QString());
    QVERIFY(j.findByObjectName(QStringLiteral("memberRow")).isEmpty());
    QVERIFY(j.waitUntil([&] { return cardShows(j, "wallPager", "", "Morning walk by the lake"); },
                        "the first own record"));
    QQuickItem* wall = only(j.findByObjectName(QStringLiteral("wallPager")));
    QVERIFY(wall);
    QVERIFY(j.swipe(wall, -300, 0));
    QVERIFY(j.waitUntil(
        [&] {
          return cardShows(j, "wallPager", "", "Sunrise over the river") ||
                 cardShows(j, "wallPager", "", "quarn-desktop");
        },
        "the next own record"));
    QVERIFY(j.waitFor(comments));  // the tab of the record on display
    j.screenshot(language + "-wall");

    // A compose begun and cancelled: the status bar describes the wall's record again, not the
    // draft, which took the other visibility.
    const auto statusVisibility = [&] {
      QQuickItem* label = only(j.findByObjectName(QStringLiteral("visibilityText")));
      return label && !j.reachableRect(label).isEmpty() ? Journey::textOf(label) : QString();
    };
    QString recordVisibility;
    QVERIFY(j.waitUntil([&] { return !(recordVisibility = statusVisibility()).isEmpty(); },
                        "the status bar of the shown record"));
    const bool recordOnlyMe = recordVisibility == onlyMe;
    QVERIFY(j.tap(newRecord));
    j.typeText(QStringLiteral("Never mind"));
    QVERIFY(j.waitGone(comments));
    QVERIFY(j.tapItem(only(j.findByObjectName(QStringLiteral("visibilityButton")))));
    QVERIFY(j.waitFor(whoCanSee));
    QVERIFY(j.tap(recordOnlyMe ? everyone[0] : onlyMe));
    QVERIFY(j.waitGone(whoCanSee));
    const QString draftVisibility = recordOnlyMe ? everyone[1] : onlyMe;
    QVERIFY(j.waitUntil([&] { return statusVisibility() == draftVisibility; }, "the draft's visibility"));
    QVERIFY(j.tap(cancel));
    QVERIFY(j.waitFor(comments));
    QVERIFY(!j.showing(QStringLiteral("Never mind")));
    QVERIFY(j.waitUntil([&] { return statusVisibility() == recordVisibility; },
                        "the shown record's visibility again"));
    j.screenshot(language + "-compose-cancelled");

    // Back into the crew.
    QVERIFY(j.tap(myRecords));
    QVERIFY(j.waitFor(switchSpace));
    const int members = j.countRequests("GET", "/api/v1/team/members");
    QVERIFY(tapSwitcherRow(j, QStringLiteral("Quarn Crew")));
    QVERIFY(j.waitGone(switchSpace));
    QVERIFY(j.waitUntil([&] { return j.countRequests("GET", "/api/v1/team/members") > members; },
                        "the crew's members asked for"));
    QCOMPARE(queryValue(lastRequestTo(j, "GET", "/api/v1/team/members"), "team_id"), QStringLiteral("t1"));
    QCOMPARE(
        lastRequestTo(j, "POST", "/api/v1/team/touch").value("body", Json::object()).value("team_id", ""),
        std::string("t1"));
    QVERIFY(
        j.waitUntil([&] { return stripAvatar(j, QStringLiteral("Momo")) != nullptr; }, "the crew's strip"));
    QVERIFY(j.waitFor(QStringLiteral("Quarn Crew")));
  }
};

QUARN_JOURNEY_MAIN(TestHomeJourneys)
#include "tst_journeys_home.moc"
