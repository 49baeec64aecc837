// Journeys by keyboard alone (Tab, Shift+Tab, Return, Enter, Space, Escape; no mouse), and what
// a screen reader is told through the window's accessibility tree.
#include "journey.h"

#include <QAccessible>
#include <QApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

using namespace quarn::journey;

namespace {

// Starts signed in on the space "Quarn Crew" with no teammate activity (a comment arriving
// would move the lists under the focus), its first member shown.
bool startHome(Journey& j) {
  return j.started() && j.waitShowing(QStringLiteral("Quarn Crew"), 20000) &&
         j.waitFor(QStringLiteral("Ava Hart"));
}

QString text(const Json& body, const char* key) {
  return QString::fromStdString(body.value(key, std::string()));
}

// The comment card that holds the focused control, and the text of its comment.
QString focusedCommentText(const Journey& j) {
  for (QQuickItem* i = j.focused(); i; i = i->parentItem()) {
    if (!i->objectName().startsWith(QLatin1String("comment_"))) continue;
    auto* body = i->findChild<QQuickItem*>(QStringLiteral("commentText"));
    return body ? Journey::textOf(body) : QString();
  }
  return {};
}

// Tabs to the control `name` of the comment whose text is `comment`.
bool tabToInComment(Journey& j, const QString& name, const QString& comment) {
  for (int round = 0; round < 12; ++round) {
    if (!j.tabTo(name)) return false;
    if (focusedCommentText(j) == comment) return true;
    j.key(Qt::Key_Tab);
  }
  qWarning().noquote() << "journey: no" << name << "of the comment" << comment << "took the focus";
  return false;
}

// Tabs to `name` and presses `key` on it.
bool press(Journey& j, const QString& name, Qt::Key key = Qt::Key_Return) {
  if (!j.tabTo(name)) return false;
  j.key(key);
  return true;
}

// The same for the control `name` of the comment whose text is `comment`.
bool pressInComment(Journey& j, const QString& name, const QString& comment) {
  if (!tabToInComment(j, name, comment)) return false;
  j.key(Qt::Key_Return);
  return true;
}

// Reply mode on the comment `comment` by its "Reply"; with `shot`, a screenshot of the focus on
// "Reply" first.
bool replyTo(Journey& j, const Tr& t, const QString& comment, const QString& shot = {}) {
  if (!tabToInComment(j, t("Reply", "回复"), comment)) return false;
  if (!shot.isEmpty()) j.screenshot(shot);
  j.key(Qt::Key_Return);
  return j.waitFor(t("Leave reply mode", "取消回复"));
}

// The space switcher, opened by Return on the space chip (reached backwards by Shift+Tab when
// `backwards`).
bool openSwitcher(Journey& j, const Tr& t, bool backwards = false) {
  if (!j.tabTo(QStringLiteral("Quarn Crew"), backwards)) return false;
  j.key(Qt::Key_Return);
  return j.waitFor(t("Switch space", "切换空间"));
}

// "My records" taken in the switcher; true once the switcher has closed.
bool intoMyRecords(Journey& j, const Tr& t) {
  return openSwitcher(j, t) && press(j, t("My records", "我的记录")) &&
         j.waitGone(t("Switch space", "切换空间"));
}

// The settings, opened by the switcher's settings button.
bool openSettings(Journey& j, const Tr& t, bool backwards = false) {
  return openSwitcher(j, t, backwards) && press(j, t("Settings", "设置"));
}

// "+" by Space and `text` typed at once; true once the composer's field shows.
bool startComposing(Journey& j, const Tr& t, const QString& text) {
  if (!press(j, t("New record", "写记录"), Qt::Key_Space)) return false;
  j.typeText(text);
  return j.waitFor(t("Note this moment…", "记录此刻…"));
}

// The card palette by "Card", and `card` taken from it.
bool attachCard(Journey& j, const Tr& t, const QString& card) {
  return press(j, t("Card", "卡片")) && j.waitFor(card) && press(j, card);
}

// "Post", then "Confirm and post" on the preview; true once the service has received the record.
bool postThroughPreview(Journey& j, const Tr& t) {
  return press(j, t("Post", "发布")) && j.waitFor(t("Confirm and post", "确认发布")) &&
         press(j, t("Confirm and post", "确认发布")) && j.waitForRequest("POST", "/api/v1/content");
}

// The card data of a posted record: its "block_data" text read as JSON.
Json blockData(const Json& body) {
  return Json::parse(body.value("block_data", std::string("{}")), nullptr, false);
}

// The writes of the user's preferences the service has received.
int preferenceWrites(const Journey& j) {
  return j.countRequests("PUT", "/api/v1/user/preferences") +
         j.countRequests("POST", "/api/v1/user/preferences");
}

}  // namespace

class TestKeyboardJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The title bar, the space switcher (its rows and its settings button by Return), the strip,
  // the own record's deletion with its confirmation by Enter, the comments tab: all by keys.
  void keyboardHome_data() { languageRows(); }
  void keyboardHome() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(startHome(j));

    // Into "My records" and back into the space through the switcher's rows.
    QVERIFY(intoMyRecords(j, t));
    QVERIFY(j.waitFor(t("My records", "我的记录")));
    QVERIFY(press(j, t("My records", "我的记录"), Qt::Key_Enter));
    QVERIFY(j.waitFor(t("Switch space", "切换空间")));
    const int touches = j.countRequests("POST", "/api/v1/team/touch");
    QVERIFY(press(j, QStringLiteral("Quarn Crew")));
    QVERIFY(j.waitGone(t("Switch space", "切换空间")));
    QTRY_VERIFY_WITH_TIMEOUT(j.countRequests("POST", "/api/v1/team/touch") > touches, 10000);
    QCOMPARE(text(lastBody(j, "POST", "/api/v1/team/touch"), "team_id"), QStringLiteral("t1"));
    QVERIFY(j.waitFor(QStringLiteral("Ava Hart")));

    // The own card from the strip, its "Delete" and the confirmation's "Delete" by Enter.
    QVERIFY(press(j, QStringLiteral("linq"), Qt::Key_Space));
    QVERIFY(j.waitShowing(QStringLiteral("Shipped the viewer")));
    QVERIFY(press(j, t("Delete", "删除")));
    QVERIFY(j.waitFor(t("Delete this record?", "删掉这条记录?")));
    j.screenshot(language + "-delete-dialog");
    QVERIFY(press(j, t("Delete", "删除"), Qt::Key_Enter));
    QVERIFY(j.waitGone(t("Delete this record?", "删掉这条记录?")));
    QVERIFY(j.waitForRequest("DELETE", "/api/v1/content/p124"));

    // The space switcher's settings button opens the settings; Escape leaves them.
    QVERIFY(openSettings(j, t, true));
    QVERIFY(j.waitFor(t("Animation mode", "动画模式")));
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(t("Animation mode", "动画模式")));
    QVERIFY(j.waitFor(QStringLiteral("Quarn Crew")));
  }

  // "+" by Space, the text typed at once; an emoji from the sheet's grid by the arrows and
  // Return, Escape back into the text; a checklist from the palette, an item added, typed and
  // ticked; posted by Return through the preview. After that post the next "+" types again.
  void keyboardCompose_data() { languageRows(); }
  void keyboardCompose() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    const QString field = t("Note this moment…", "记录此刻…");
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(startHome(j));

    QVERIFY(startComposing(j, t, QStringLiteral("Plan")));
    QQuickItem* input = j.find(field);
    QTRY_COMPARE_WITH_TIMEOUT(Journey::textOf(input), QStringLiteral("Plan"), 3000);

    // The emoji sheet: one Tab stop for the grid, the arrows move, Return puts one in.
    QVERIFY(press(j, t("Emoji", "表情")));
    QVERIFY(j.waitUntil([&] { return !j.findByObjectName(QStringLiteral("emojiGrid")).isEmpty(); },
                        "the emoji sheet"));
    QVERIFY(j.waitUntil(
        [&] {
          if (j.focused() && j.focused()->objectName() == QLatin1String("emojiGrid")) return true;
          j.key(Qt::Key_Tab);
          return false;
        },
        "the focus on the emoji grid"));
    j.key(Qt::Key_Right);
    j.screenshot(language + "-emoji-grid");
    j.key(Qt::Key_Return);
    const QString withEmoji = Journey::textOf(input);
    QVERIFY2(withEmoji.startsWith(QLatin1String("Plan")) && withEmoji.size() > 4, qPrintable(withEmoji));
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitUntil([&] { return j.findByObjectName(QStringLiteral("emojiGrid")).isEmpty(); },
                        "the emoji sheet closed"));
    // The text has the keys again: Space types a space and opens nothing.
    QVERIFY(j.waitFocus(field));
    j.key(Qt::Key_Space);
    j.typeText(QStringLiteral("ok"));
    QCOMPARE(Journey::textOf(input), withEmoji + QStringLiteral(" ok"));
    QVERIFY(j.findByObjectName(QStringLiteral("emojiGrid")).isEmpty());

    // A checklist: "Add an item" gives the new item the keys; Space types, it opens no palette.
    QVERIFY(attachCard(j, t, t("Checklist", "清单")));
    QVERIFY(j.waitFor(t("Add an item", "添加一项")));
    QVERIFY(press(j, t("Add an item", "添加一项")));
    QVERIFY(j.waitFocus(t("List item", "清单项")));
    j.typeText(QStringLiteral("Milk"));
    j.key(Qt::Key_Space);
    j.typeText(QStringLiteral("tea"));
    QVERIFY(!j.find(t("No card", "不加卡片")));
    QVERIFY(j.focusIs(t("List item", "清单项")));
    QCOMPARE(Journey::textOf(j.focused()), QStringLiteral("Milk tea"));
    // Its box, one step back, ticked by Space.
    j.key(Qt::Key_Tab, Qt::ShiftModifier);
    QVERIFY(j.focusIs(QStringLiteral("Milk tea")));
    j.key(Qt::Key_Space);
    j.screenshot(language + "-checklist");

    QVERIFY(postThroughPreview(j, t));
    const Json body = lastBody(j, "POST", "/api/v1/content");
    QCOMPARE(text(body, "content"), withEmoji + QStringLiteral(" ok"));
    QCOMPARE(body.value("block_type", -1), 15);
    const Json card = blockData(body);
    const std::string dumped = card.dump();
    QVERIFY2(dumped.find("Milk tea") != std::string::npos, dumped.c_str());
    QVERIFY2(dumped.find("true") != std::string::npos, dumped.c_str());

    // The next "+" gives the text field the keys again.
    QVERIFY(j.waitFor(t("New record", "写记录"), 15000));
    QVERIFY(startComposing(j, t, QStringLiteral("Next")));
    QVERIFY(j.waitFocus(field));
    QCOMPARE(Journey::textOf(j.find(field)), QStringLiteral("Next"));
    // Escape leaves composing.
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(field));
    QVERIFY(j.waitFor(t("New record", "写记录")));
  }

  // The comments tab by Return; a comment typed and posted; "Reply" on it, the answer posted;
  // "Collapse 1 reply" and "Show 1 reply"; the answer deleted through the confirmation; the
  // flip tab; Escape out of reply mode and out of the screen.
  void keyboardComments_data() { languageRows(); }
  void keyboardComments() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    const QString addComment = t("Add a comment...", "发表评论...");
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(startHome(j));

    QVERIFY(press(j, t("Comments", "评论")));
    QVERIFY(j.waitFor(addComment));

    const QString note = QStringLiteral("Keyboard note %1").arg(language);
    QVERIFY(j.tabTo(addComment));
    j.typeText(note);
    QVERIFY(press(j, t("Post", "发表")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/comment"));
    QCOMPARE(text(lastBody(j, "POST", "/api/v1/comment"), "comment"), note);
    QVERIFY(j.waitFor(note));

    QVERIFY(replyTo(j, t, note, language + "-reply-focus"));
    const QString answer = QStringLiteral("Keyboard answer %1").arg(language);
    j.typeText(answer);
    QVERIFY(press(j, t("Post", "发表"), Qt::Key_Space));
    QVERIFY(j.waitFor(answer));
    const Json reply = lastBody(j, "POST", "/api/v1/comment");
    QCOMPARE(text(reply, "comment"), answer);
    QVERIFY(!text(reply, "reply_comment_id").isEmpty());

    QVERIFY(pressInComment(j, t("Collapse 1 reply", "收起1条回复"), note));
    QVERIFY(j.waitGone(answer));
    QVERIFY(pressInComment(j, t("Show 1 reply", "展开1条回复"), note));
    QVERIFY(j.waitFor(answer));

    QVERIFY(pressInComment(j, t("Delete this reply", "删除这条回复"), note));
    QVERIFY(j.waitFor(t("OK", "确定")));
    QVERIFY(press(j, t("OK", "确定")));
    QVERIFY(j.waitForRequest("DELETE", "/api/v1/comment"));
    QVERIFY(j.waitGone(answer));

    // Escape leaves reply mode first, then the screen.
    QVERIFY(replyTo(j, t, note));
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(t("Leave reply mode", "取消回复")));
    QVERIFY(j.find(addComment));
    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(addComment));
    QVERIFY(j.waitFor(t("New record", "写记录")));
  }

  // Settings by keys: a switch turned on by Space shows its focus ring; Tab down the page
  // scrolls what it reaches into view; Escape goes back.
  void keyboardSettings_data() { languageRows(); }
  void keyboardSettings() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(startHome(j));
    QVERIFY(openSettings(j, t));
    QVERIFY(j.waitFor(t("Keep window on top", "窗口置顶")));

    const QString onTop = t("Keep window on top", "窗口置顶");
    QVERIFY(j.tabTo(onTop));
    QQuickItem* control = j.focused();
    const bool was = control->property("checked").toBool();
    const int puts = preferenceWrites(j);
    j.key(Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(control->property("checked").toBool(), !was, 3000);
    if (!was) {
      auto* ring = control->findChild<QQuickItem*>(QStringLiteral("switchFocusRing"));
      QVERIFY(ring && ring->isVisible());
      j.screenshot(language + "-switch-on-focus");
    }
    j.key(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(control->property("checked").toBool(), was, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(preferenceWrites(j) >= puts + 2, 10000);

    // Down to the last control of the page: it is scrolled into view.
    QVERIFY(j.tabTo(t("Switch account", "切换账号")));
    QVERIFY(!j.reachableRect(j.focused()).isEmpty());
    QCOMPARE(j.reachableRect(j.focused()).size(), QSizeF(j.focused()->width(), j.focused()->height()));
    j.screenshot(language + "-last-row");
    // And back up by Shift+Tab to the top.
    QVERIFY(j.tabTo(t("Language", "语言"), true));
    QCOMPARE(j.reachableRect(j.focused()).size(), QSizeF(j.focused()->width(), j.focused()->height()));

    j.key(Qt::Key_Escape);
    QVERIFY(j.waitGone(onTop));
    QVERIFY(j.waitFor(QStringLiteral("Quarn Crew")));
  }

  // A rating and a mood card filled by keys: each star and each mood dot is a Tab stop with a
  // focus ring, taken by Return or Space; the post carries the level chosen.
  void keyboardCardLevels_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("ring");
    QTest::addColumn<QString>("key");
    QTest::newRow("rating_en") << "en"
                               << "Rating"
                               << "4 stars"
                               << "starFocusRing"
                               << "rating";
    QTest::newRow("rating_zh") << "zh"
                               << "评分"
                               << "4 星"
                               << "starFocusRing"
                               << "rating";
    QTest::newRow("mood_en") << "en"
                             << "Mood"
                             << "Good"
                             << "moodFocusRing"
                             << "mood";
    QTest::newRow("mood_zh") << "zh"
                             << "心情"
                             << "还不错"
                             << "moodFocusRing"
                             << "mood";
  }
  void keyboardCardLevels() {
    QFETCH(QString, language);
    QFETCH(QString, card);
    QFETCH(QString, level);
    QFETCH(QString, ring);
    QFETCH(QString, key);
    const Tr t{language == QLatin1String("zh")};
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(startHome(j));
    QVERIFY(startComposing(j, t, QStringLiteral("Levels")));
    QVERIFY(attachCard(j, t, card));

    QVERIFY(j.tabTo(level));
    auto* focusRing = j.focused()->findChild<QQuickItem*>(ring);
    QVERIFY(focusRing && focusRing->isVisible() && focusRing->property("shown").toBool());
    j.screenshot(language + u'-' + key + "-focus");
    j.key(key == QLatin1String("rating") ? Qt::Key_Return : Qt::Key_Space);
    // The focus stays on the level taken; its ring goes with the focus.
    QVERIFY(j.focusIs(level));
    j.key(Qt::Key_Tab);
    QVERIFY(!focusRing->property("shown").toBool());

    QVERIFY(postThroughPreview(j, t));
    const Json data = blockData(lastBody(j, "POST", "/api/v1/content"));
    QVERIFY2(data.is_object() && data.value(key.toStdString(), 0) == 4, data.dump().c_str());
  }

  // The own checklist on "My records": its boxes are Tab stops with a focus ring, ticked by
  // Space; the tick reaches the service.
  void keyboardOwnChecklist_data() { languageRows(); }
  void keyboardOwnChecklist() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(startHome(j));
    QVERIFY(intoMyRecords(j, t));
    // Into the wall's page, then Right page by page to the checklist.
    QVERIFY(j.tabTo(t("Like", "赞")));
    QQuickItem* pager = j.findByObjectName(QStringLiteral("wallPager")).value(0);
    QVERIFY(pager);
    // A page at rest: the pager's current page lies where the view starts.
    const auto resting = [pager] {
      auto* page = pager->property("currentItem").value<QQuickItem*>();
      return page && qAbs(page->x() - pager->property("contentX").toReal()) < 0.5;
    };
    QVERIFY(j.waitUntil(
        [&] {
          if (!resting()) return false;
          if (j.find(QStringLiteral("Write the notes"))) return true;
          j.key(Qt::Key_Right);
          return false;
        },
        "the checklist on the own wall", 60000));
    QVERIFY(j.tabTo(QStringLiteral("Write the notes")));
    auto* focusRing = j.focused()->findChild<QQuickItem*>(QStringLiteral("checkFocusRing"));
    QVERIFY(focusRing && focusRing->isVisible() && focusRing->property("shown").toBool());
    j.screenshot(language + "-check-focus");
    j.key(Qt::Key_Space);
    QVERIFY(j.waitForRequest("PUT", "/api/v1/content/memo"));
    const Json data = blockData(lastBody(j, "PUT", "/api/v1/content/memo"));
    QVERIFY2(data.is_object() && data["items"].size() == 3 && data["items"][1].value("done", false),
             data.dump().c_str());
  }

  // What a screen reader is told: on home only the page in view shows (not the pages the
  // pager built beside it); on the comment screen the replies, their authors and times, and
  // the links are named.
  void screenReader_data() { languageRows(); }
  void screenReader() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    Journey j({.language = language, .activityEveryMs = 0});
    QVERIFY(startHome(j));
    QVERIFY(j.waitUntil([&] { return j.accessibleTree().size() > 10; }, "the accessibility tree"));
    // The pager has built the pages beside the one in view.
    QVERIFY(j.waitUntil(
        [&] {
          int pages = 0;
          std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
            if (QByteArray(item->metaObject()->className()).startsWith("MemberCard")) ++pages;
            for (QQuickItem* child : item->childItems()) count(child);
          };
          count(j.window()->contentItem());
          return pages > 1;
        },
        "a page built beside the one in view"));
    const QRect window(j.window()->mapToGlobal(QPoint(0, 0)), j.window()->size());
    // Every node reported as showing lies in the window (the neighbouring pages lie beside it).
    QVERIFY(j.waitUntil(
        [&] {
          for (const Journey::AccessibleNode& n : j.accessibleShowing()) {
            if (!n.rect.isEmpty() && !window.intersects(n.rect)) return false;
          }
          return true;
        },
        "no node outside the window reported as showing"));
    for (const Journey::AccessibleNode& n : j.accessibleShowing()) {
      QVERIFY2(n.rect.isEmpty() || window.intersects(n.rect),
               qPrintable(QStringLiteral("%1 at %2,%3").arg(n.name).arg(n.rect.x()).arg(n.rect.y())));
    }

    // A comment with a reply, through the real screen.
    QVERIFY(j.tap(t("Comments", "评论")));
    const QString addComment = t("Add a comment...", "发表评论...");
    QVERIFY(j.waitFor(addComment));
    const QString note = QStringLiteral("Reader note %1").arg(language);
    QVERIFY(j.tap(addComment));
    j.typeText(note);
    QVERIFY(j.tap(t("Post", "发表")));
    QVERIFY(j.waitFor(note));
    // The list takes the new comment in (its cards may be rebuilt): tap "Reply" once it stays.
    QVERIFY(j.waitUntil(
        [&] {
          QQuickItem* reply = nearest(j, t("Reply", "回复"), j.find(note));
          return reply && j.tapItem(reply) && j.find(t("Leave reply mode", "取消回复"));
        },
        "reply mode on the note"));
    const QString answer = QStringLiteral("Reader answer %1").arg(language);
    j.typeText(answer);
    QVERIFY(j.tap(t("Post", "发表")));
    QVERIFY(j.waitFor(answer));

    const auto named = [&](int role, const QString& name) {
      for (const Journey::AccessibleNode& n : j.accessibleShowing()) {
        if (n.role == role && n.name == name) return true;
      }
      return false;
    };
    const auto namedContaining = [&](int role, const QString& part) {
      for (const Journey::AccessibleNode& n : j.accessibleShowing()) {
        if (n.role == role && n.name.contains(part)) return true;
      }
      return false;
    };
    QVERIFY(j.waitUntil([&] { return named(QAccessible::StaticText, answer); }, "the reply read out"));
    QVERIFY(named(QAccessible::StaticText, QStringLiteral("linq")));  // its author
    QVERIFY(named(QAccessible::Button, t("Reply", "回复")));
    QVERIFY(named(QAccessible::Button, t("Collapse 1 reply", "收起1条回复")));
    QVERIFY(namedContaining(QAccessible::StaticText, t("Just now", "刚刚")) ||
            namedContaining(QAccessible::StaticText, QStringLiteral(":")));  // a time
  }

  // The sign-in screen's window buttons are named.
  void screenReaderSignIn_data() { languageRows(); }
  void screenReaderSignIn() {
    QFETCH(QString, language);
    const Tr t{language == QLatin1String("zh")};
    Journey j({.language = language, .signedIn = false, .activityEveryMs = 0});
    QVERIFY(j.started());
    QVERIFY(j.waitFor(t("Minimise", "最小化"), 15000));
    bool minimise = false, close = false;
    for (const Journey::AccessibleNode& n : j.accessibleShowing()) {
      minimise |= n.role == QAccessible::Button && n.name == t("Minimise", "最小化");
      close |= n.role == QAccessible::Button && n.name == t("Close", "关闭");
    }
    QVERIFY(minimise);
    QVERIFY(close);
    QVERIFY(j.tabTo(t("Close", "关闭")));
    j.screenshot(language + "-close-focus");
  }
};

QUARN_JOURNEY_MAIN(TestKeyboardJourneys)
#include "tst_journeys_keyboard.moc"
