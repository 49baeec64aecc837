// Journeys of cards: each card kind attached from the palette (the vote card through a vote
// matter), filled through its editors, posted and read back on the own page; choosing another
// card and back; the footprint editor's rescan and removal.
#include "journey.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

using namespace quarn::journey;

namespace {

// The card data a record was posted with: its "block_data" text read as JSON, null when absent.
Json blockDataOf(const Json& body) {
  if (!body.contains("block_data") || !body["block_data"].is_string()) return nullptr;
  return Json::parse(body["block_data"].get<std::string>(), nullptr, false);
}

QString dump(const Json& value) {
  return QString::fromStdString(value.dump());
}

// The control a screen reader names `name`, scrolled into view when it lies below what the
// composing view shows.
QQuickItem* reach(Journey& j, const QString& name) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    for (QQuickItem* item : j.findAll(name))
      if (Journey::nameOf(item) == name) return item;
    const QList<QQuickItem*> scroll = j.findByObjectName(QStringLiteral("composeScroll"));
    if (scroll.isEmpty() || !j.wheel(scroll.first(), -1)) break;
    QTest::qWait(150);
  }
  qWarning().noquote() << "journey: no control named" << name << "comes into view";
  return nullptr;
}

bool tapNamed(Journey& j, const QString& name) {
  return j.tapItem(reach(j, name));
}

// "Add an item", then the new (last) item's text.
template <typename Texts>
bool addItem(Journey& j, const Texts& t, const QString& text) {
  if (!tapNamed(j, t("Add an item", "添加一项"))) return false;
  QQuickItem* last = nullptr;
  if (!j.waitUntil(
          [&] {
            last = nullptr;
            for (QQuickItem* input : j.findAll(t("List item", "清单项")))
              if (Journey::nameOf(input) == t("List item", "清单项")) last = input;
            return last && Journey::textOf(last).isEmpty();
          },
          QStringLiteral("a new list item")))
    return false;
  if (!j.tapItem(last)) return false;
  j.typeText(text);
  return true;
}

// Taps the input named `name` and types `text` into it.
bool typeInto(Journey& j, const QString& name, const QString& text) {
  if (!tapNamed(j, name)) return false;
  j.typeText(text);
  return true;
}

// The first reachable item named `name` whose objectName is `objectName`.
QQuickItem* findNamed(const Journey& j, const QString& name, const QString& objectName) {
  for (QQuickItem* i : j.findAll(name))
    if (i->objectName() == objectName) return i;
  return nullptr;
}

// Today's AI-assistant session logs under the journey's HOME, as the assistant writes them: two
// sessions of one project, so the footprint card has rows to show; with `twin` a third one that
// started at the same second as the first.
void writeSessionLogs(bool twin = false) {
  const QString home = qEnvironmentVariable("HOME");
  const QString folder = home + QStringLiteral("/.claude/projects/-work-atlas");
  QDir().mkpath(folder);
  const QString day = QDate::currentDate().toString(Qt::ISODate);
  auto at = [&day](const char* time) { return QStringLiteral("%1T%2").arg(day, QLatin1String(time)); };
  auto prompt = [&at](const char* time, const QString& text) {
    return QStringLiteral(
               R"({"type":"user","timestamp":"%1","cwd":"/work/atlas","message":{"role":"user","content":"%2"}})")
        .arg(at(time), text);
  };
  auto edit = [&at](const char* time, const char* path) {
    return QStringLiteral(
               R"({"type":"assistant","timestamp":"%1","message":{"content":[{"type":"tool_use","name":"Edit","input":{"file_path":"%2"}}]}})")
        .arg(at(time), QLatin1String(path));
  };
  QList<std::pair<QString, QStringList>> sessions{
      {QStringLiteral("maps"),
       {prompt("00:05:00", QStringLiteral("Draw the route map")), edit("00:12:00", "/work/atlas/src/map.cpp"),
        prompt("00:20:00", QStringLiteral("Label the rivers"))}},
      {QStringLiteral("tiles"),
       {prompt("00:40:00", QStringLiteral("Cache the map tiles")),
        edit("00:47:00", "/work/atlas/src/tiles.cpp")}},
  };
  if (twin)
    sessions.append({QStringLiteral("legend"),
                     {prompt("00:05:00", QStringLiteral("Sketch the legend")),
                      prompt("00:09:00", QStringLiteral("Add a scale"))}});
  for (const auto& [name, lines] : sessions) {
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".jsonl"));
    if (!file.open(QIODevice::WriteOnly))
      qFatal("cannot write the session log %s", qPrintable(file.fileName()));
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  }
}

// One card kind: how a user attaches and fills it, what the service must receive and what the
// own page then shows.
struct CardCase {
  QString cell;     // the palette cell; "" when the palette does not offer the kind
  QString content;  // text typed into the body first
  std::function<bool(Journey&)> fill;
  Json data;  // the card data posted (null: none)
  QStringList shown;
};

QString monthDay(int day) {
  const QDate today = QDate::currentDate();
  return QDate(today.year(), today.month(), day).toString(QStringLiteral("yyyy-MM-dd"));
}

// Picks day 15 of the shown month in the open date picker.
bool pickDay15(Journey& j) {
  QList<QQuickItem*> grids;
  if (!j.waitUntil([&] { return !(grids = j.findByObjectName(QStringLiteral("monthGrid"))).isEmpty(); },
                   QStringLiteral("the date picker")))
    return false;
  return j.tapItem(j.findWithin(grids.first(), QStringLiteral("15")));
}

// Waits for `text` on the record page, turning the wheel over the page (at the latest of
// `seen` still showing) while it lies below what shows; `text` joins `seen`.
bool seeOnPage(Journey& j, const QString& text, QStringList& seen) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    if (j.waitUntil([&] { return j.find(text) != nullptr; }, text, attempt == 0 ? 5000 : 300)) {
      seen << text;
      return true;
    }
    QQuickItem* over = nullptr;
    for (qsizetype i = seen.size() - 1; i >= 0 && !over; --i) over = j.find(seen.at(i));
    if (!over) return false;
    j.wheel(over, -1);
  }
  return false;
}

// Taps the open palette's cell `cell`, scrolling the open palette down to it when it
// lies below what shows.
bool tapCell(Journey& j, const QString& cell, bool zh) {
  if (!j.waitFor(zh ? QStringLiteral("心情") : QStringLiteral("Mood"))) return false;
  QTest::qWait(400);  // the sheet has slid in
  j.screenshot(QStringLiteral("palette"));
  if (!j.find(cell) && !j.wheel(j.find(zh ? QStringLiteral("内容") : QStringLiteral("Content")), -5))
    return false;
  return j.tap(cell);
}

CardCase caseOf(int code, bool zh) {
  auto t = [zh](const char* en, const char* cn) {
    return zh ? QString::fromUtf8(cn) : QString::fromUtf8(en);
  };
  switch (code) {
    case 10:
      return {t("Countdown", "倒数日"),
              {},
              [t](Journey& j) { return j.tap(t("Pick a date", "选择日期")) && pickDay15(j); },
              Json{{"target", (monthDay(15) + QStringLiteral("T00:00:00.000")).toStdString()}},
              {monthDay(15)}};
    case 11:
      return {t("Mood", "心情"),
              {},
              [t](Journey& j) { return j.tap(t("Good", "还不错")); },
              Json{{"mood", 4}},
              {t("Good", "还不错")}};
    case 12:
      return {t("Rating", "评分"),
              {},
              [t](Journey& j) { return j.tap(t("4 stars", "4 星")); },
              Json{{"rating", 4}},
              {QStringLiteral("4 / 5")}};
    case 13:
      return {t("Activity", "活动"),
              {},
              [t](Journey& j) { return j.tap(t("Work", "工作")) && j.tap(t("Reading", "阅读")); },
              Json{{"tags", {"work", "read"}}},
              {t("Work · Reading", "工作 · 阅读")}};
    case 14:
      return {t("Number", "数值"),
              {},
              [t](Journey& j) {
                return typeInto(j, t("Name", "名称"), QStringLiteral("Run")) &&
                       typeInto(j, t("Value", "数值"), QStringLiteral("5a.5")) &&
                       typeInto(j, t("Unit", "单位"), QStringLiteral("km"));
              },
              Json{{"name", "Run"}, {"value", 5.5}, {"unit", "km"}},
              {QStringLiteral("Run"), QStringLiteral("5.5"), QStringLiteral("km")}};
    case 15:
      return {t("Checklist", "清单"),
              {},
              [t](Journey& j) {
                if (!addItem(j, t, QStringLiteral("Milk")) || !addItem(j, t, QStringLiteral("Eggs")))
                  return false;
                return j.tapItem(findNamed(j, QStringLiteral("Milk"), QStringLiteral("checkBox")));
              },
              Json{{"items", {{{"text", "Milk"}, {"done", true}}, {{"text", "Eggs"}, {"done", false}}}}},
              {QStringLiteral("1 / 2"), QStringLiteral("Milk"), QStringLiteral("Eggs")}};
    case 16:
      // The city of the caller's address comes in by itself; the user adds to it.
      return {t("Place", "位置"),
              {},
              [t, zh](Journey& j) {
                const QString city = zh ? QStringLiteral("杭州") : QStringLiteral("Hangzhou");
                QQuickItem* field = nullptr;
                if (!j.waitUntil(
                        [&] {
                          field = j.find(t("Place", "地点"));
                          return field && Journey::textOf(field) == city;
                        },
                        QStringLiteral("the place field showing the city")))
                  return false;
                if (!j.tapItem(field)) return false;
                j.key(Qt::Key_End);
                j.typeText(QStringLiteral(", West Lake"));
                return true;
              },
              Json{{"place", zh ? "杭州, West Lake" : "Hangzhou, West Lake"}},
              {zh ? QStringLiteral("杭州, West Lake") : QStringLiteral("Hangzhou, West Lake")}};
    case 17:
      return {t("Books & Films", "书影"),
              {},
              [t](Journey& j) {
                return typeInto(j, t("Title", "名称"), QStringLiteral("Dune")) &&
                       typeInto(j, t("Author / Director", "作者 / 导演"), QStringLiteral("Frank Herbert")) &&
                       tapNamed(j, t("Reading", "在看")) &&
                       typeInto(j, t("Progress", "进度"), QStringLiteral("40")) &&
                       tapNamed(j, t("5 stars", "5 星")) &&
                       typeInto(j, t("Review", "短评"), QStringLiteral("Vast"));
              },
              Json{{"title", "Dune"},
                   {"author", "Frank Herbert"},
                   {"status", "doing"},
                   {"progress", 40},
                   {"rating", 5},
                   {"review", "Vast"}},
              {QStringLiteral("Dune"), QStringLiteral("Frank Herbert"), t("Reading", "在看"),
               QStringLiteral("40%"), QStringLiteral("5 / 5"), QStringLiteral("Vast")}};
    case 18:
      return {t("Quote", "引用"),
              QStringLiteral("Simplify, simplify."),
              [t](Journey& j) { return typeInto(j, t("Source", "出处"), QStringLiteral("Walden")); },
              Json{{"source", "Walden"}},
              {QStringLiteral("Simplify, simplify."), QStringLiteral("Walden")}};
    case 19:
      return {t("Prompt", "提问"),
              QStringLiteral("What did you learn today?"),
              [](Journey&) { return true; },
              nullptr,
              {QStringLiteral("What did you learn today?")}};
    case 20:
      return {t("Focus", "专注"),
              {},
              [t](Journey& j) {
                return typeInto(j, t("Focus length", "专注时长"), QStringLiteral("25")) &&
                       typeInto(j, t("What are you doing", "在做什么"), QStringLiteral("Essay"));
              },
              Json{{"minutes", 25}, {"label", "Essay"}},
              {t("25min", "25分钟"), QStringLiteral("Essay")}};
    case 21:
      return {{}, {}, {}, nullptr, {t("Repost", "转发")}};
    case 22:
      return {{}, {}, {}, nullptr, {t("Collection", "合辑")}};
    case 24:
      // The vote card comes with a vote matter; its question is the body.
      return {{},
              QStringLiteral("Tea or coffee?"),
              [t](Journey& j) {
                return typeInto(j, t("Option 1", "选项 1"), QStringLiteral("Tea")) &&
                       typeInto(j, t("Option 2", "选项 2"), QStringLiteral(" Coffee "));
              },
              Json{{"options", {{{"key", "o0"}, {"label", "Tea"}}, {{"key", "o1"}, {"label", "Coffee"}}}}},
              {QStringLiteral("Tea or coffee?"), QStringLiteral("Tea"), QStringLiteral("Coffee")}};
    case 23:
      return {t("Link", "链接"),
              {},
              [t](Journey& j) {
                return typeInto(j, t("Link", "链接"), QStringLiteral("https://example.org/atlas")) &&
                       typeInto(j, t("Title", "标题"), QStringLiteral("Atlas"));
              },
              Json{{"url", "https://example.org/atlas"}, {"title", "Atlas"}},
              {QStringLiteral("Atlas")}};
    case 25:
      return {t("AI footprint", "AI 足迹"),
              {},
              [](Journey& j) { return j.waitShowing(QStringLiteral("Cache the map tiles"), 15000); },
              nullptr,  // checked apart: the scanned sessions carry today's times
              {t("AI footprint · 2 sessions · 22m", "AI 足迹 · 2 个会话 · 22 分"),
               QStringLiteral("· Draw the route map"), QStringLiteral("· Cache the map tiles")}};
    default:
      return {};
  }
}

}  // namespace

class TestCardJourneys : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // A card of each kind: attached from the palette, filled through its editors, posted, and read
  // on the own page in the space.
  void attachFillPostRead_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("code");
    const QList<std::pair<const char*, int>> kinds{
        {"countdown", 10},  {"mood", 11}, {"rating", 12}, {"activity", 13}, {"number", 14}, {"checklist", 15},
        {"place", 16},      {"book", 17}, {"quote", 18},  {"prompt", 19},   {"focus", 20},  {"repost", 21},
        {"collection", 22}, {"link", 23}, {"vote", 24},   {"footprint", 25}};
    for (const auto& [name, code] : kinds) QTest::newRow(name) << "en" << code;
    QTest::newRow("mood_zh") << "zh" << 11;
    QTest::newRow("activity_zh") << "zh" << 13;
    QTest::newRow("book_zh") << "zh" << 17;
  }
  void attachFillPostRead() {
    QFETCH(QString, language);
    QFETCH(int, code);
    const bool zh = language == QLatin1String("zh");
    const CardCase c = caseOf(code, zh);
    if (code == 25) writeSessionLogs();
    Journey j({.language = language});
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(zh ? QStringLiteral("写记录") : QStringLiteral("New record"), 10000));
    // A card alone is not something to post: every record here has a line of text.
    const QString content = c.content.isEmpty() ? QStringLiteral("Logged with a card") : c.content;
    j.typeText(content);
    if (code == 24) {
      QVERIFY(j.tap(zh ? QStringLiteral("一起做") : QStringLiteral("Shared matter")));
      const QString decide = zh ? QStringLiteral("一起定") : QStringLiteral("Decide together");
      QVERIFY(j.waitFor(zh ? QStringLiteral("一起完成") : QStringLiteral("Get it done together")));
      QTest::qWait(400);  // the sheet has slid in
      QVERIFY(j.tap(decide));
      QVERIFY(j.waitGone(zh ? QStringLiteral("发起一件事") : QStringLiteral("Start a matter")));
    } else {
      QVERIFY(j.tap(zh ? QStringLiteral("卡片") : QStringLiteral("Card")));
      if (c.cell.isEmpty()) {
        // Reposts and collections are never composed here: the palette offers no cell for them.
        QVERIFY(j.waitFor(zh ? QStringLiteral("心情") : QStringLiteral("Mood")));
        QVERIFY2(!j.find(c.shown.first()), qPrintable(c.shown.first()));
        j.screenshot(QStringLiteral("palette"));
        return;
      }
      QVERIFY(tapCell(j, c.cell, zh));
      QVERIFY(j.waitGone(zh ? QStringLiteral("带一张卡") : QStringLiteral("Attach a card")));
    }
    QVERIFY(c.fill(j));
    j.screenshot(QStringLiteral("filled"));

    QVERIFY(j.tap(zh ? QStringLiteral("发布") : QStringLiteral("Post")));
    const int reloads = j.countRequests("GET", "/api/v1/content/team");
    QVERIFY(j.tap(zh ? QStringLiteral("确认发布") : QStringLiteral("Confirm and post")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    const Json body = lastBody(j, "POST", "/api/v1/content");
    QCOMPARE(QString::fromStdString(body.value("content", "")), content);
    QCOMPARE(body.value("block_type", -1), code);
    const Json data = blockDataOf(body);
    if (code == 25) {
      QVERIFY2(data.is_object() && data.value("source", "") == "claude_code", qPrintable(dump(data)));
      QCOMPARE(dump(data["totals"]), dump(Json{{"sessions", 2}, {"minutes", 22}, {"projects", 1}}));
      QCOMPARE(data["sessions"].size(), size_t(2));
      QCOMPARE(data["sessions"][0].value("title", ""), std::string("Draw the route map"));
      QCOMPARE(data["sessions"][1].value("title", ""), std::string("Cache the map tiles"));
    } else {
      QCOMPARE(dump(data), dump(c.data));
    }

    // Once the feed has reloaded after the post, the own page shows the card read-only.
    QVERIFY(j.waitUntil([&] { return j.countRequests("GET", "/api/v1/content/team") > reloads; },
                        QStringLiteral("the feed reloading")));
    // The strip may still be settling from the reload: the own avatar is tapped until its page shows.
    const QString first = c.shown.isEmpty() ? content : c.shown.first();
    bool own = false;
    for (int attempt = 0; attempt < 4 && !own; ++attempt) {
      QVERIFY(j.tap(QStringLiteral("linq"), 10000));
      own = j.waitUntil([&] { return j.find(first) != nullptr; }, first, 3000);
    }
    QVERIFY2(own, qPrintable(first));
    QStringList seen;
    for (const QString& text : c.shown + QStringList{content})
      QVERIFY2(seeOnPage(j, text, seen), qPrintable(text));
    j.screenshot(QStringLiteral("wall"));
  }

  // Choosing a card again, the same one or another and back, starts its form afresh: no typed
  // number and no list item of the card before shows or goes out.
  void anotherCardAndBack() {
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(QStringLiteral("New record"), 10000));
    j.typeText(QStringLiteral("Groceries"));
    auto choose = [&j](const QString& cell) {
      return j.tap(QStringLiteral("Card")) && j.tap(cell) && j.waitGone(QStringLiteral("Attach a card"));
    };
    auto shows = [&j](const QString& field, const QString& text) {
      return j.waitUntil([&] { return Journey::textOf(j.find(field)) == text; },
                         QStringLiteral("%1 showing \"%2\"").arg(field, text));
    };
    QVERIFY(choose(QStringLiteral("Number")));
    QVERIFY(typeInto(j, QStringLiteral("Name"), QStringLiteral("Run")));
    QVERIFY(typeInto(j, QStringLiteral("Value"), QStringLiteral("5")));
    QVERIFY(choose(QStringLiteral("Number")));
    QVERIFY(shows(QStringLiteral("Name"), QString()));
    QVERIFY(shows(QStringLiteral("Value"), QString()));

    auto t = [](const char* en, const char*) { return QString::fromUtf8(en); };
    QVERIFY(choose(QStringLiteral("Checklist")));
    QVERIFY(addItem(j, t, QStringLiteral("Milk")));
    QVERIFY(choose(QStringLiteral("Mood")));
    QVERIFY(choose(QStringLiteral("Checklist")));
    QVERIFY(j.waitFor(QStringLiteral("Add an item")));
    QVERIFY(j.waitGone(QStringLiteral("Milk")));
    QVERIFY(addItem(j, t, QStringLiteral("Eggs")));
    QVERIFY(choose(QStringLiteral("Checklist")));
    QVERIFY(j.waitFor(QStringLiteral("Add an item")));
    QVERIFY(j.waitGone(QStringLiteral("Eggs")));
    QVERIFY(addItem(j, t, QStringLiteral("Bread")));
    j.screenshot(QStringLiteral("fresh"));

    QVERIFY(j.tap(QStringLiteral("Post")));
    QVERIFY(j.tap(QStringLiteral("Confirm and post")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    const Json body = lastBody(j, "POST", "/api/v1/content");
    QCOMPARE(body.value("block_type", -1), 15);
    QCOMPARE(dump(blockDataOf(body)), dump(Json{{"items", {{{"text", "Bread"}, {"done", false}}}}}));
  }

  // The footprint editor keeps each title field over its own session: "Rescan" shows the scanned
  // titles also in the field being edited, and removing a session whose field has the focus
  // leaves no field with its title over another session (two sessions started the same second).
  void footprintRescanAndRemove() {
    writeSessionLogs(true);
    Journey j;
    QVERIFY(j.started());
    QVERIFY(j.waitShowing("Quarn Crew", 20000));
    QVERIFY(j.tap(QStringLiteral("New record"), 10000));
    j.typeText(QStringLiteral("Atlas work"));
    QVERIFY(j.tap(QStringLiteral("Card")));
    QVERIFY(tapCell(j, QStringLiteral("AI footprint"), false));
    QVERIFY(j.waitShowing(QStringLiteral("Total 3 sessions"), 15000));
    auto shows = [&j](QQuickItem* field, const QString& text) {
      return j.waitUntil([&] { return Journey::textOf(field) == text; },
                         QStringLiteral("the title field showing \"%1\"").arg(text));
    };

    QQuickItem* tiles = j.find(QStringLiteral("Cache the map tiles"));
    QVERIFY(j.tapItem(tiles));
    j.key(Qt::Key_A, Qt::ControlModifier);
    j.typeText(QStringLiteral("Tiles done"));
    QVERIFY(shows(tiles, QStringLiteral("Tiles done")));
    QVERIFY(tapNamed(j, QStringLiteral("Rescan")));
    QVERIFY(shows(tiles, QStringLiteral("Cache the map tiles")));

    // The upper of the two sessions that started together, removed while its field has focus.
    QQuickItem* route = j.find(QStringLiteral("Draw the route map"));
    QQuickItem* legend = j.find(QStringLiteral("Sketch the legend"));
    QVERIFY(route && legend);
    const bool routeFirst = j.reachableRect(route).y() < j.reachableRect(legend).y();
    QQuickItem* upper = routeFirst ? route : legend;
    const QString removed = Journey::textOf(upper);
    const QString kept = Journey::textOf(routeFirst ? legend : route);
    QVERIFY(j.tapItem(upper));
    QVERIFY(j.tapItem(nearest(j, QStringLiteral("Remove session"), upper)));
    QVERIFY(j.waitShowing(QStringLiteral("Total 2 sessions")));
    QVERIFY(j.waitGone(removed));
    QVERIFY(j.waitFor(kept));
    j.screenshot(QStringLiteral("removed"));

    QVERIFY(j.tap(QStringLiteral("Post")));
    QVERIFY(j.tap(QStringLiteral("Confirm and post")));
    QVERIFY(j.waitForRequest("POST", "/api/v1/content"));
    const Json data = blockDataOf(lastBody(j, "POST", "/api/v1/content"));
    QStringList titles;
    for (const Json& session : data.value("sessions", Json::array()))
      titles << QString::fromStdString(session.value("title", ""));
    QCOMPARE(titles, (QStringList{kept, QStringLiteral("Cache the map tiles")}));
  }
};

QUARN_JOURNEY_MAIN(TestCardJourneys)
#include "tst_journeys_cards.moc"
