// The read-only card rules: value readers, checklists, the field column of every card type,
// the footprint card, the record pills and the body's steps, time texts, links and media.
#include "blocks/card_registry.h"
#include "blocks/fields/block_value.h"
#include "blocks/fields/card_field_model.h"
#include "blocks/fields/card_renderer.h"
#include "blocks/footprint/ai_footprint_card.h"
#include "blocks/footprint/ai_footprint_model.h"
#include "features/editor/domain/content_info.h"
#include "features/records/record_view_rules.h"
#include "features/records/records_timeline_model.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "shared/util/time_util.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace quarn;
using namespace quarn::recordview;

namespace {

// Covers the rules that turn a record into what a read-only view shows. Small builders make
// records from a type code and a JSON text; the tests pass them to free functions, to CardRenderer
// or to the two list models, and flatten the result into short strings that a table row can state.
// Dates are expected as Shanghai clock times, which initTestCase checks first. The language is
// global, so tests switch it through setLanguage and init returns it to English.
Json j(const char* text) {
  return Json::parse(text);
}

// The global texts are replaced before the bridge is refreshed, so whatever reads its texts again
// on the refresh finds the new language. The model tests rely on this to see labels change without
// setting the record again.
void setLanguage(const char* code) {
  setGlobalL10n(lookupAppLocalizations(QString::fromLatin1(code)));
  L10nBridge::instance()->refresh();
}

// A minimal record: just ids, type and block data are set and the rest keeps its default. The data
// must be valid JSON, since parsing throws on a mistake in a row.
ContentInfo card(int type, const char* data) {
  ContentInfo r;
  r.id = QStringLiteral("r1");
  r.userId = QStringLiteral("u1");
  r.blockType = type;
  r.blockData = j(data);
  return r;
}

// Interpreted in the zone of the process, so its instant depends on the zone checked in
// initTestCase.
QDateTime local(int y, int mo, int d, int h, int mi) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// Sets the three parts the media rules look at: the name marks a video frame, while domain and
// base path together form the address.
FileInfo file(const char* name, const char* domain, const char* base) {
  FileInfo f;
  f.fileName = QString::fromUtf8(name);
  f.domain = QString::fromUtf8(domain);
  f.basePath = QString::fromUtf8(base);
  return f;
}

}  // namespace

class TstCardViews : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    // The expected clock times hold at UTC+8 alone. A failure here makes QtTest skip the remaining
    // tests, which is clearer than many wrong dates.
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 8 * 3600);  // TZ=Asia/Shanghai
    setLanguage("en");
  }
  // Rows in Chinese leave that language set, so it is put back before each test and each data row.
  void init() { setLanguage("en"); }

  // The three readers are judged independently on the same value: a value always has a text here,
  // but may have no number, no date or neither.
  void blockValueReaders_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");  // "" = none
    QTest::addColumn<QString>("date");    // local "yyyy-MM-dd HH:mm:ss.zzz", "" = none
    QTest::newRow("null") << "null"
                          << ""
                          << ""
                          << "";
    // Text made of digits is read as epoch milliseconds: 1700000000000 is 22:13:20 UTC on 14
    // November 2023, hence 06:13:20 on the 15th in Shanghai.
    QTest::newRow("digits text") << "\"1700000000000\""
                                 << "1700000000000"
                                 << "1700000000000"
                                 << "2023-11-15 06:13:20.000";
    // A bare day means local midnight. Reading it as UTC midnight would show 08:00, as the next
    // row with its Z does.
    QTest::newRow("iso day") << "\"2025-03-01\""
                             << "2025-03-01"
                             << ""
                             << "2025-03-01 00:00:00.000";
    QTest::newRow("iso with zone") << "\"2025-03-01T00:00:00Z\""
                                   << "2025-03-01T00:00:00Z"
                                   << ""
                                   << "2025-03-01 08:00:00.000";
    QTest::newRow("word") << "\"tomorrow\""
                          << "tomorrow"
                          << ""
                          << "";
    // A fraction of a millisecond is cut off, not rounded: 12.9 becomes 12, while the number
    // reader keeps 12.9.
    QTest::newRow("fraction ms") << "12.9"
                                 << "12.9"
                                 << "12.9"
                                 << "1970-01-01 08:00:00.012";
    // Text with a fraction is a number but not a date, although the JSON number 12.9 above is
    // accepted as milliseconds.
    QTest::newRow("text 3.5") << "\"3.5\""
                              << "3.5"
                              << "3.5"
                              << "";
    // A decimal comma is not understood, whatever the language of the user.
    QTest::newRow("text 3,5") << "\"3,5\""
                              << "3,5"
                              << ""
                              << "";
    // A boolean has a text form but does not count as the number 1.
    QTest::newRow("true") << "true"
                          << "true"
                          << ""
                          << "";
    // Text conversion in Qt accepts "nan" and "inf" as numbers, so the reader has to turn away
    // values that are not finite.
    QTest::newRow("nan text") << "\"nan\""
                              << "nan"
                              << ""
                              << "";
    QTest::newRow("inf text") << "\"inf\""
                              << "inf"
                              << ""
                              << "";
    QTest::newRow("-inf text") << "\"-infinity\""
                               << "-infinity"
                               << ""
                               << "";
    // 1e400 is beyond the range of a double, whose largest value is about 1.8e308, so it is no
    // number and not infinity.
    QTest::newRow("1e400 text") << "\"1e400\""
                                << "1e400"
                                << ""
                                << "";
    // The value still fits a 64-bit integer, which ends near 9.22e18, so the date reader needs a
    // limit of its own and cannot rely on the conversion failing.
    QTest::newRow("huge ms") << "9000000000000000000"
                             << "9000000000000000000"
                             << "9000000000000000000"
                             << "";
    QTest::newRow("huge ms text") << "\"-9000000000000000000\""
                                  << "-9000000000000000000"
                                  << "-9000000000000000000"
                                  << "";
    QTest::newRow("empty text") << "\"\""
                                << ""
                                << ""
                                << "";
    // Lists and other structured values have their compact JSON as text.
    QTest::newRow("list") << "[1,2]"
                          << "[1,2]"
                          << ""
                          << "";
    // The shortest text that gives the same double is used, not its long decimal expansion. As a
    // date, 0.1 is cut to 0 milliseconds, which is 08:00 in Shanghai on 1 January 1970.
    QTest::newRow("0.1 prints short") << "0.1"
                                      << "0.1"
                                      << "0.1"
                                      << "1970-01-01 08:00:00.000";
  }
  void blockValueReaders() {
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, date);
    const Json v = Json::parse(value.toStdString());
    QCOMPARE(BlockValue::text(v), text);
    const std::optional<double> n = BlockValue::number(v);
    // The expected number goes through numberText as well, so this line checks the value; how a
    // number is written is checked by the text column.
    QCOMPARE(n ? BlockValue::numberText(*n) : QString(),
             number.isEmpty() ? QString() : BlockValue::numberText(number.toDouble()));
    const std::optional<QDateTime> d = BlockValue::date(v);
    // Converted to local time first, because a reader may return a date in UTC and the table
    // states clock times.
    QCOMPARE(d ? d->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString(), date);
  }

  void checkItems_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("items");  // "text:done|..."
    // An item is done for the literal true alone, so 1 leaves it open. A bare text is an open
    // item.
    QTest::newRow("text and map with done 1") << "[\"milk\", {\"text\": \"eggs\", \"done\": 1}]"
                                              << "milk:0|eggs:0";
    // An item without text is kept with an empty one and is not dropped.
    QTest::newRow("done true") << "[{\"text\": \"a\", \"done\": true}, {\"done\": true}]"
                               << "a:1|:1";
    // Odd entries keep their place in the list as well, which matters because toggling addresses
    // items by index.
    QTest::newRow("number and null entries") << "[5, null]"
                                             << "5:0|:0";
    QTest::newRow("not a list") << "{\"text\": \"a\"}"
                                << "";
    QTest::newRow("text") << "\"milk\""
                          << "";
  }
  void checkItems() {
    QFETCH(QString, value);
    QFETCH(QString, items);
    const QList<CheckItem> parsed = CheckItem::parseList(Json::parse(value.toStdString()));
    QStringList shown;
    for (const CheckItem& i : parsed) shown << i.text + u':' + (i.done ? u'1' : u'0');
    QCOMPARE(shown.join(u'|'), items);
    // Encoding writes the canonical form back, in order.
    const Json encoded = CheckItem::encodeList(parsed);
    // Parsing what was encoded must give the same items in the same order, including those that
    // began as bare text or numbers.
    QCOMPARE(CheckItem::parseList(encoded), parsed);
    // Text has to be the first member of each encoded item; the eight characters compared are
    // exactly {"text":. An object that sorts its keys would put "done" first.
    for (const Json& e : encoded)
      QCOMPARE(QString::fromStdString(e.dump()).left(8), QStringLiteral("{\"text\":"));
  }

  // One row per field, in order, with the value each view shows.
  void cardFields_data() {
    // Rows are matched as a whole list, so a new, missing or moved field in a card type fails the
    // row.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("data");
    // key=kind:value (level for rating/mood, count for check, [label] for a select shown as a chip)
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("countdown empty") << 10 << "{}" << QStringList{"target=date:—"};
    // 1740787200000 is midnight UTC on 1 March 2025, 08:00 in Shanghai, so the day is the same in
    // both zones.
    QTest::newRow("countdown ms") << 10 << "{\"target\": 1740787200000}"
                                  << QStringList{"target=date:2025-03-01"};
    QTest::newRow("mood 3") << 11 << "{\"mood\": 3}" << QStringList{"mood=mood:3"};
    // Text is read as a number before the limit is applied, so "9" ends as mood 5.
    QTest::newRow("mood text 9 clamps") << 11 << "{\"mood\": \"9\"}" << QStringList{"mood=mood:5"};
    // Half rounds up: 3.5 gives 4 and not 3.
    QTest::newRow("rating 3.5 rounds up") << 12 << "{\"rating\": 3.5}" << QStringList{"rating=rating:4"};
    QTest::newRow("rating 7") << 12 << "{\"rating\": 7}" << QStringList{"rating=rating:5"};
    QTest::newRow("rating negative") << 12 << "{\"rating\": -2}" << QStringList{"rating=rating:0"};
    // The limit has to be applied while the value is still a double; 1e300 does not fit an int.
    QTest::newRow("rating huge") << 12 << "{\"rating\": 1e300}" << QStringList{"rating=rating:5"};
    QTest::newRow("rating missing") << 12 << "{}" << QStringList{"rating=rating:0"};
    // A known tag is shown by its label in the current language, while a tag the user made up is
    // shown as stored.
    QTest::newRow("activity joined") << 13 << "{\"tags\": [\"work\", \"own tag\"]}"
                                     << QStringList{"tags=multiSelect:Work · own tag"};
    // A single text is not taken as a list of one tag, so the field shows the dash for nothing
    // chosen.
    QTest::newRow("activity none") << 13 << "{\"tags\": \"work\"}" << QStringList{"tags=multiSelect:—"};
    QTest::newRow("number full") << 14 << "{\"name\": \"Run\", \"value\": \"5.5\", \"unit\": \"km\"}"
                                 << QStringList{"name=text:Run", "value=number:5.5", "unit=text:km"};
    // Empty text fields stay blank while an empty number shows a dash. The field remains in the
    // list in both cases.
    QTest::newRow("number empty") << 14 << "{}" << QStringList{"name=text:", "value=number:—", "unit=text:"};
    QTest::newRow("number nan") << 14 << "{\"value\": \"nan\"}"
                                << QStringList{"name=text:", "value=number:—", "unit=text:"};
    // Three items and one done: the bare text "b" and the item without "done" count towards the
    // total but not as done.
    QTest::newRow("checklist") << 15
                               << "{\"items\": [{\"text\": \"a\", \"done\": true}, \"b\", {\"text\": \"c\"}]}"
                               << QStringList{"items=check:1 / 3"};
    // The row is still built when items is not a list, but it is marked as not shown.
    QTest::newRow("checklist not a list") << 15 << "{\"items\": \"a\"}" << QStringList{"items=check:hidden"};
    // Progress arrives as the text "40" and gets its percent sign. The markup in the review is
    // passed on unchanged, to be shown as plain characters.
    QTest::newRow("book full") << 17
                               << "{\"title\": \"Dune\", \"author\": \"F\", \"status\": \"doing\", "
                                  "\"progress\": \"40\", \"rating\": 4, \"review\": \"<b>x</b>\"}"
                               << QStringList{"title=text:Dune",         "author=text:F",
                                              "status=select:[Reading]", "progress=number:40%",
                                              "rating=rating:4",         "review=text:<b>x</b>"};
    // A status outside the known options is shown as stored and still as a chip, so the stored
    // value is not lost from view.
    QTest::newRow("book select fallback")
        << 17 << "{\"status\": \"paused\"}"
        << QStringList{"title=text:",       "author=text:",    "status=select:[paused]",
                       "progress=number:—", "rating=rating:0", "review=text:"};
    // Together with the next row this proves that the chip flag, not the text, tells a stored dash
    // from a missing value.
    QTest::newRow("book select of a dash is a chip")
        << 17 << "{\"status\": \"—\"}"
        << QStringList{"title=text:",       "author=text:",    "status=select:[—]",
                       "progress=number:—", "rating=rating:0", "review=text:"};
    QTest::newRow("book select empty is a dash")
        << 17 << "{\"status\": \"\"}"
        << QStringList{"title=text:",       "author=text:",    "status=select:—",
                       "progress=number:—", "rating=rating:0", "review=text:"};
    // The unit follows the number without a space, here from the field's definition and not from
    // the record's data.
    QTest::newRow("focus unit") << 20 << "{\"minutes\": 25}"
                                << QStringList{"minutes=number:25min", "label=text:"};
  }
  void cardFields() {
    QFETCH(int, type);
    QFETCH(QString, data);
    QFETCH(QStringList, rows);
    const std::optional<QList<FieldRowData>> built =
        CardRenderer::fields(card(type, data.toUtf8().constData()), false);
    // Stops the row when the card type has no fields, before the loop dereferences the result.
    QVERIFY(built.has_value());
    QStringList shown;
    for (const FieldRowData& r : *built) {
      const QString kind = CardFieldModel::kindName(r.kind);
      QString value = r.valueText;
      // The level is compared for rating and mood because the limits and the rounding show there.
      if (r.kind == FieldKind::rating || r.kind == FieldKind::mood) value = QString::number(r.level);
      if (r.kind == FieldKind::check) value = r.shown ? r.checkCount : QStringLiteral("hidden");
      if (r.chip) value = u'[' + value + u']';
      shown << r.key + u'=' + kind + u':' + value;
    }
    QCOMPARE(shown, rows);
  }

  void cardsWithoutFields() {
    // These types return no value at all instead of an empty list: a plain record, cards with a
    // view of their own such as vote (24) and footprint (25), and the unknown code 99.
    for (int type : {0, 19, 21, 22, 24, 25, 99})
      QVERIFY2(!CardRenderer::fields(card(type, "{}"), true), qPrintable(QString::number(type)));
  }

  void dateRangeAndMood() {
    // Built by hand because no card type in the cardFields table has a date range.
    FieldSpec range{QStringLiteral("span"), FieldKind::dateRange, QStringLiteral("Span"), std::nullopt, {}};
    QCOMPARE(
        CardRenderer::view(range, j("{\"from\": \"2025-03-01\", \"to\": \"2025-03-05\"}"), false).valueText,
        QStringLiteral("2025-03-01 ~ 2025-03-05"));
    // One missing end becomes a question mark, so a half-open range can still be told from a
    // finished one.
    QCOMPARE(CardRenderer::view(range, j("{\"to\": \"2025-03-05\"}"), false).valueText,
             QStringLiteral("? ~ 2025-03-05"));
    QCOMPARE(CardRenderer::view(range, j("{\"from\": 1740787200000}"), false).valueText,
             QStringLiteral("2025-03-01 ~ ?"));
    // With both ends missing, or with a value that is not an object, the usual dash is shown and
    // not "? ~ ?".
    QCOMPARE(CardRenderer::view(range, j("{}"), false).valueText, QStringLiteral("—"));
    QCOMPARE(CardRenderer::view(range, j("\"2025-03-01\""), false).valueText, QStringLiteral("—"));
    QCOMPARE(CardRenderer::moodWord(4), QStringLiteral("Good"));
    // 0 stands for no mood and has no word, so the view can leave it out.
    QCOMPARE(CardRenderer::moodWord(0), QString());
    setLanguage("zh");
    QCOMPARE(CardRenderer::moodWord(4), QStringLiteral("还不错"));
    QCOMPARE(CardRenderer::moodWord(1), QStringLiteral("很糟"));
  }

  // The model: in place for the same card, toggles only where allowed, texts follow the language.
  void fieldModel() {
    CardFieldModel model;
    // Watches the model's signals and structure throughout the test and reports a broken model
    // contract as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy toggles(&model, &CardFieldModel::toggleRequested);
    model.setRecord(QVariant::fromValue(card(15, "{\"items\": [{\"text\": \"a\", \"done\": true}, \"b\"]}")));
    QCOMPARE(model.rowCount(), 1);
    // Comes before setToggleable on purpose: until that call the model ignores taps.
    model.toggle(0, 1);
    QCOMPARE(toggles.size(), 0);  // not tappable
    model.setToggleable(true);
    model.toggle(0, 1);
    model.toggle(0, 0);
    // Item 5 and row 3 do not exist. Both calls are ignored, so the four calls give two signals.
    model.toggle(0, 5);
    model.toggle(3, 0);
    QCOMPARE(toggles.size(), 2);
    // The signal carries the key, the item and the wanted state, which is the opposite of the
    // stored one: "b" was open, so true; "a" was done, so false.
    QCOMPARE(toggles[0], (QVariantList{QStringLiteral("items"), 1, true}));
    QCOMPARE(toggles[1], (QVariantList{QStringLiteral("items"), 0, false}));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::rowsRemoved);
    model.setRecord(QVariant::fromValue(
        card(15, "{\"items\": [{\"text\": \"a\", \"done\": true}, {\"text\": \"b\", \"done\": true}]}")));
    // The same card type with new data must update its row in place. Removing and adding rows
    // would make a view build its delegates again and lose their state.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.data(model.index(0), CardFieldModel::CheckCountRole).toString(), QStringLiteral("2 / 2"));

    // Going from a checklist to a book changes the model from one row to six, so this is the case
    // where rows have to be inserted.
    model.setRecord(QVariant::fromValue(card(17, "{\"status\": \"done\"}")));
    QCOMPARE(model.rowCount(), 6);
    QCOMPARE(model.data(model.index(2), CardFieldModel::ValueTextRole).toString(),
             QStringLiteral("Finished"));
    // No record is set after the switch; the model itself has to follow the language for values
    // and labels alike.
    setLanguage("zh");
    QCOMPARE(model.data(model.index(2), CardFieldModel::ValueTextRole).toString(), QStringLiteral("读完"));
    QCOMPARE(model.data(model.index(0), CardFieldModel::LabelRole).toString(), QStringLiteral("名称"));
    // A vote has no fields, so the rows of the previous card must go and hasFields must turn
    // false.
    model.setRecord(QVariant::fromValue(card(24, "{}")));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.hasFields());
  }

  void footprint_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("blocks");  // project|duration|lines joined by ";"|files
    QTest::addColumn<QString>("footer");
    // The minutes are 25, 0 and 40, yet the total is 66 and not 65, because a session of 0 minutes
    // counts as 1. The repeated title is listed once.
    const QString three =
        "{\"sessions\": [ {\"project\": \"quarn\", \"title\": \"Fix login\", \"activeMin\": 25}, "
        "{\"project\": \"quarn\", \"title\": \"Fix login\", \"activeMin\": 0}, {\"project\": \"quarn\", "
        "\"title\": \"Tidy tests\", \"activeMin\": 40}]}";
    QTest::newRow("three sessions, no commits") << "en" << three << "AI footprint · 3 sessions · 1h 6m"
                                                << QStringList{"quarn|1h 6m|· Fix login;· Tidy tests|"} << "";
    QTest::newRow("three sessions zh") << "zh" << three << "AI 足迹 · 3 个会话 · 1 小时 6 分"
                                       << QStringList{"quarn|1 小时 6 分|· Fix login;· Tidy tests|"} << "";
    // Commits are counted once within a project: a has c1 and c2 although c2 comes twice, b has
    // three, so 5 in all. c1 counts in both projects. The minutes of a are 10 plus the text "12",
    // so 22.
    const QString commits =
        "{\"sessions\": [ {\"project\": \"a\", \"commits\": [\"c1\", \"c2\"], \"files\": [\"src/x.cpp\", "
        "\"y.h\"], \"activeMin\": 10}, {\"project\": \"b\", \"commits\": [\"c1\", \"c3\", \"c4\"], "
        "\"files\": [\"C:\\\\w\\\\z.qml\", \"p/q.txt\", \"r\"], \"activeMin\": 5}, {\"project\": \"a\", "
        "\"commits\": [\"c2\"], \"activeMin\": \"12\"}]}";
    // File names are cut after the last slash or backslash, so C:\w\z.qml shows as z.qml. With
    // commits present, the header gives commits and projects in place of sessions and time.
    QTest::newRow("two projects with commits")
        << "en" << commits << "AI footprint · 5 commits · 2 projects"
        << QStringList{"a|22m|· c1;· c2|x.cpp · y.h", "b|5m|· c1;· c3;· c4|z.qml · q.txt · r"}
        << "5 commits · 5 files · 2 projects in total";
    QTest::newRow("two projects zh") << "zh" << commits << "AI 足迹 · 5 个提交 · 2 个项目"
                                     << QStringList{"a|22 分|· c1;· c2|x.cpp · y.h",
                                                    "b|5 分|· c1;· c3;· c4|z.qml · q.txt · r"}
                                     << "合计 5 个提交 · 5 个文件 · 2 个项目";
    // The sixth entry is empty and is not counted. Three names are shown, followed by the number
    // of all files, not of the remaining two. 12.5 minutes are rounded to 13.
    const QString five =
        "{\"sessions\": [{\"project\": \"p\", \"files\": [\"a/1\", \"a/2\", \"a/3\", \"a/4\", \"a/5\", "
        "\"\"], \"activeMin\": 12.5}]}";
    QTest::newRow("five files") << "en" << five << "AI footprint · 1 session · 13m"
                                << QStringList{"p|13m||1 · 2 · 3 and 5 files"} << "";
    QTest::newRow("five files zh") << "zh" << five << "AI 足迹 · 1 个会话 · 13 分"
                                   << QStringList{"p|13 分||1 · 2 · 3 等 5 个文件"} << "";
    // Here 12.5 is text, which is not a whole number and counts as 1 minute; with the text "12"
    // the total is 13. A missing project and an empty one share a block, and the entry 7 is no
    // session.
    QTest::newRow("no project, text 12.5 counts 1")
        << "en"
        << "{\"sessions\": [{\"title\": \"t\", \"activeMin\": \"12.5\"}, {\"project\": \"\", \"activeMin\": "
           "\"12\"}, 7]}"
        << "AI footprint · 2 sessions · 13m" << QStringList{"|13m|· t|"} << "";
    // Without usable sessions there is no header, no block and no footer, and the card is not
    // shown. The next two rows reach the same result with wrong entries and with an object in
    // place of the list.
    QTest::newRow("no sessions") << "en"
                                 << "{\"source\": \"x\"}"
                                 << "" << QStringList{} << "";
    QTest::newRow("sessions of non-objects") << "en"
                                             << "{\"sessions\": [1, \"a\", null]}"
                                             << "" << QStringList{} << "";
    QTest::newRow("sessions not a list") << "en"
                                         << "{\"sessions\": {\"project\": \"a\"}}"
                                         << "" << QStringList{} << "";
    // Covers the singular forms, the hour and minute split of 61 and a footer with 0 files.
    // Project and commit texts keep their markup as plain characters.
    QTest::newRow("markup kept literal")
        << "en"
        << "{\"sessions\": [{\"project\": \"<b>p</b>\", \"commits\": [\"<img src=x>\"], \"activeMin\": 61}]}"
        << "AI footprint · 1 commit · 1 project" << QStringList{"<b>p</b>|1h 1m|· <img src=x>|"}
        << "1 commit · 0 files · 1 project in total";
  }
  void footprint() {
    QFETCH(QString, lang);
    QFETCH(QString, data);
    QFETCH(QString, header);
    QFETCH(QStringList, blocks);
    QFETCH(QString, footer);
    setLanguage(lang.toLatin1().constData());
    ContentInfo r = card(25, data.toUtf8().constData());
    AiFootprintModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRecord(QVariant::fromValue(r));
    // Whether the card is shown must agree with whether there are blocks, so a view never shows an
    // empty frame.
    QCOMPARE(model.shown(), !blocks.isEmpty());
    QCOMPARE(model.header(), header);
    QCOMPARE(model.footer(), footer);
    QStringList shown;
    for (int i = 0; i < model.rowCount(); ++i) {
      const QModelIndex ix = model.index(i);
      // Joins the four roles of a block in the order the table uses. A part without content leaves
      // nothing between its separators, as the missing lines do in "p|13m||…".
      shown << QStringList{ix.data(AiFootprintModel::ProjectRole).toString(),
                           ix.data(AiFootprintModel::DurationRole).toString(),
                           ix.data(AiFootprintModel::LinesRole).toStringList().join(u';'),
                           ix.data(AiFootprintModel::FilesLineRole).toString()}
                   .join(u'|');
    }
    QCOMPARE(shown, blocks);
  }

  void footprintFollowsLanguage() {
    AiFootprintModel model;
    model.setRecord(
        QVariant::fromValue(card(25, "{\"sessions\": [{\"project\": \"p\", \"activeMin\": 5}]}")));
    QCOMPARE(model.data(model.index(0), AiFootprintModel::DurationRole).toString(), QStringLiteral("5m"));
    // The record is not set again, so durations and header must be built from kept data in the new
    // language.
    setLanguage("zh");
    QCOMPARE(model.data(model.index(0), AiFootprintModel::DurationRole).toString(), QStringLiteral("5 分"));
    QCOMPARE(model.header(), QStringLiteral("AI 足迹 · 1 个会话 · 5 分"));
  }

  void goalChip_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("recordType");
    QTest::addColumn<bool>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QString>("text");                                  // "" = no pill
    // 20:00 UTC is 04:00 the next morning in Shanghai, so a pill that took the UTC day would show
    // 3/1.
    const QDateTime lateUtc(QDate(2026, 3, 1), QTime(20, 0), Qt::UTC);  // 2 March in Shanghai
    // Record type 2 is a goal by itself, with or without dates; an end date just adds to the text.
    QTest::newRow("type 2 without end") << "en" << 2 << false << QDateTime() << "Goal";
    QTest::newRow("type 2 without end zh") << "zh" << 2 << false << QDateTime() << "目标";
    QTest::newRow("type 2 with end, local day") << "en" << 2 << false << lateUtc << "Goal · until 3/2";
    QTest::newRow("zh end") << "zh" << 2 << true << lateUtc << "目标 · 到3月2日";
    // Another record type counts as a goal when both dates are set. The next row shows that an end
    // alone is not enough.
    QTest::newRow("other type with both dates") << "en" << 1 << true << lateUtc << "Goal · until 3/2";
    QTest::newRow("other type, end only") << "en" << 1 << false << lateUtc << "";
    QTest::newRow("plain") << "en" << 1 << false << QDateTime() << "";
  }
  void goalChip() {
    QFETCH(QString, lang);
    QFETCH(int, recordType);
    QFETCH(bool, from);
    QFETCH(QDateTime, to);
    QFETCH(QString, text);
    setLanguage(lang.toLatin1().constData());
    ContentInfo r;
    r.recordType = recordType;
    if (from) r.okrFrom = QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC);
    // An invalid date in the table stands for no end, and okrTo then stays unset.
    if (to.isValid()) r.okrTo = to;
    QCOMPARE(goalChipText(r).value_or(QString()), text);
    // Ties the pill to the layout: the body has a goal step exactly when there is a text to show
    // in it.
    QCOMPARE(recordview::bodySteps(r).contains(QStringLiteral("goal")), !text.isEmpty());
  }

  void privacyAndSummary() {
    for (int p : {0, 1, 2, 3}) {
      ContentInfo r;
      r.permissions = p;
      // Just permission 2 gets the private pill. The value 3 checks that the rule is a comparison
      // with 2 and not "2 or more".
      QCOMPARE(privacyChipShown(r), p == 2);
    }
    QVERIFY(!cardSummaryText(card(0, "{}")));
    QCOMPARE(cardSummaryText(card(19, "{}")).value(), QStringLiteral("Prompt"));
    // A name in the data is added after the type word; without one, as for the prompt above, the
    // word stands alone.
    QCOMPARE(cardSummaryText(card(22, "{\"name\": \"Why?\"}")).value(), QStringLiteral("Collection · Why?"));
    setLanguage("zh");
    QCOMPARE(cardSummaryText(card(21, "{}")).value(), QStringLiteral("转发"));
  }

  // Each card type has its own glyph of the meaning the cards are known by, and the file exists.
  void cardTypeIcons_data() {
    // A new card type needs a row here, its code in blocktype and an SVG of the same name in the
    // resources.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("icon");
    const QList<std::pair<int, const char*>> rows{
        {0, "note"},        {10, "countdown"}, {11, "mood"},     {12, "rating"},     {13, "tag"},
        {14, "show-chart"}, {15, "checklist"}, {16, "location"}, {17, "book"},       {18, "quote"},
        {19, "prompt"},     {20, "timer"},     {21, "repost"},   {22, "collection"}, {23, "link"},
        {24, "bar-chart"},  {25, "sparkle"}};
    for (const auto& [code, icon] : rows) QTest::newRow(icon) << code << QString::fromLatin1(icon);
  }
  void cardTypeIcons() {
    QFETCH(int, code);
    QFETCH(QString, icon);
    // Checked first, so that a row with a wrong code fails here and not later with a misleading
    // icon.
    QVERIFY(blocktype::isCode(code));
    QCOMPARE(cardTypeIcon(blocktype::fromCode(code)), icon);
    // Looks in the compiled-in resources, so an icon that was named but not added to them is found
    // here and not as a blank in the interface.
    QVERIFY2(QFile::exists(QStringLiteral(":/assets/icons/") + icon + QStringLiteral(".svg")),
             qPrintable(icon));
  }

  void bodySteps_data() {
    QTest::addColumn<ContentInfo>("record");
    QTest::addColumn<QStringList>("steps");
    ContentInfo plain;
    plain.id = QStringLiteral("r");
    // "empty" is a step of its own that tells the reader there is no content; the actions are
    // still offered before it.
    QTest::newRow("empty plain") << plain << QStringList{"actions", "empty"};
    ContentInfo noId;
    // Actions need an id to work on, so a record that has none gets no actions step.
    QTest::newRow("no id: no actions") << noId << QStringList{"empty"};
    ContentInfo matter = plain;
    matter.joinable = true;
    // Starting a matter counts as content, so the empty step is left out although there is no
    // text, card or file.
    QTest::newRow("starts a matter") << matter << QStringList{"matter", "actions"};
    // Sets everything at once to fix the order of the steps. Type 24 gives a vote step, while
    // other cards, as in the next rows, give a card step.
    ContentInfo full = plain;
    full.recordType = 2;
    full.permissions = 2;
    full.blockType = 24;
    full.content = QStringLiteral("t");
    full.files = {file("a.jpg", "https://h", "p")};
    full.joinable = true;
    QTest::newRow("everything in order")
        << full << QStringList{"goal", "matter", "privacy", "text", "vote", "media", "actions"};
    ContentInfo cardOnly = plain;
    cardOnly.blockType = 11;
    QTest::newRow("card only") << cardOnly << QStringList{"card", "actions"};
    ContentInfo footprint = plain;
    footprint.blockType = 25;
    QTest::newRow("footprint card") << footprint << QStringList{"card", "actions"};
  }
  void bodySteps() {
    QFETCH(ContentInfo, record);
    QFETCH(QStringList, steps);
    QCOMPARE(recordview::bodySteps(record), steps);
  }

  void cardViewKinds() {
    QCOMPARE(cardView(card(0, "{}")), CardView::none);
    // A vote has a step of its own in the body, so it must not be drawn a second time as a card.
    QCOMPARE(cardView(card(24, "{}")), CardView::none);
    QCOMPARE(cardView(card(25, "{}")), CardView::footprint);
    QCOMPARE(cardView(card(19, "{}")), CardView::summary);
    QCOMPARE(cardView(card(23, "{\"url\": \"https://a.b/c\"}")), CardView::link);
    // A link card without a url has nothing to open and is shown through its ordinary fields
    // instead.
    QCOMPARE(cardView(card(23, "{\"title\": \"no url\"}")), CardView::fields);
    QCOMPARE(cardView(card(15, "{}")), CardView::fields);
  }

  void whenTexts_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("today");
    QTest::newRow("today") << local(2026, 12, 16, 8, 5) << "08:05" << true;
    QTest::newRow("today just after midnight") << local(2026, 12, 16, 0, 0) << "00:00" << true;
    // The calendar day decides, not the hours passed: this is 17 hours and one minute before now,
    // yet it is shown with its date.
    QTest::newRow("23:59 yesterday") << local(2026, 12, 15, 23, 59) << "12.15 23:59" << false;
    // Month and day are written without a leading zero and the hour with one. The year is left out
    // even though it is an earlier one.
    QTest::newRow("2 March") << local(2025, 3, 2, 9, 5) << "3.2 09:05" << false;
    // 16:30 UTC on the 15th is already the 16th in Shanghai.
    QTest::newRow("UTC evening is local today")
        << QDateTime(QDate(2026, 12, 15), QTime(16, 30), Qt::UTC) << "00:30" << true;
  }
  void whenTexts() {
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QFETCH(bool, today);
    // A fixed time in UTC, handed to both functions, so the result does not depend on the clock
    // and the local day has to be worked out.
    const QDateTime now(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);  // 17:00 in Shanghai
    QCOMPARE(whenText(time, now), text);
    QCOMPARE(TimeUtil::isToday(time, now), today);
  }

  void links_data() {
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("text");  // "" = no link row
    // A title is preferred over the address, and markup in it is kept as characters.
    QTest::newRow("title") << "{\"url\": \"https://a.example/x\", \"title\": \"Read <b>me</b>\"}"
                           << "Read <b>me</b>";
    // Without a title the host stands for the address; path and query are left out.
    QTest::newRow("host") << "{\"url\": \"https://docs.example.com/a/b?c=1\"}"
                          << "docs.example.com";
    QTest::newRow("http host") << "{\"url\": \"http://h.example\"}"
                               << "h.example";
    // Without a scheme no host can be taken from the text, so the stored text is shown whole.
    QTest::newRow("no scheme") << "{\"url\": \"example.com/path\"}"
                               << "example.com/path";
    QTest::newRow("javascript") << "{\"url\": \"javascript:alert(1)\"}"
                                << "javascript:alert(1)";
    // The url decides whether there is a row. A title alone is not enough.
    QTest::newRow("empty url") << "{\"url\": \"\", \"title\": \"x\"}"
                               << "";
    // The url is read in its text form, so the number 5 gives the row "5".
    QTest::newRow("numeric url") << "{\"url\": 5}"
                                 << "5";
  }
  void links() {
    QFETCH(QString, data);
    QFETCH(QString, text);
    const std::optional<LinkRow> row = linkRow(card(23, data.toUtf8().constData()));
    QCOMPARE(row ? row->text : QString(), text);
    // The same data on a number card gives no link: the card type is checked, not just the
    // presence of a url.
    QVERIFY(!linkRow(card(14, data.toUtf8().constData())));
  }

  void media_data() {
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QList<FileInfo>>("files");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("urls");
    const FileInfo a = file("a.jpg", "https://h", "p/a.jpg");
    const FileInfo b = file("b.jpg", "https://h", "p/b.jpg");
    QTest::newRow("none") << 2 << QList<FileInfo>{} << "none" << QStringList{};
    // A voice record gives its kind but no addresses, since urls holds pictures to show in the
    // grid.
    QTest::newRow("voice") << 4 << QList<FileInfo>{a} << "voice" << QStringList{};
    // The file named videoFrame is the still picture of the video. When it has an address, the
    // record is shown as a grid with that picture, and the clip itself is not listed.
    QTest::newRow("video with frame")
        << 3 << QList<FileInfo>{file("clip.mp4", "https://h", "v"), file("videoFrame", "https://h", "f.jpg")}
        << "grid" << QStringList{"https://h/f.jpg"};
    // An address needs both domain and base path. With either missing the frame is unusable and
    // the record falls back to the plain video kind.
    QTest::newRow("frame without domain")
        << 3 << QList<FileInfo>{file("videoFrame", "", "f.jpg")} << "video" << QStringList{};
    QTest::newRow("frame without base path")
        << 3 << QList<FileInfo>{file("videoFrame", "https://h", "")} << "video" << QStringList{};
    QTest::newRow("video, no frame") << 3 << QList<FileInfo>{file("clip.mp4", "https://h", "v")} << "video"
                                     << QStringList{};
    // Given as b before a, to show that the order of the files is kept and not sorted.
    QTest::newRow("pictures in order")
        << 2 << QList<FileInfo>{b, a} << "grid" << QStringList{"https://h/p/b.jpg", "https://h/p/a.jpg"};
    // Files without a set type are treated as pictures.
    QTest::newRow("type unset") << 0 << QList<FileInfo>{a} << "grid" << QStringList{"https://h/p/a.jpg"};
  }
  void media() {
    QFETCH(int, fileType);
    QFETCH(QList<FileInfo>, files);
    QFETCH(QString, kind);
    QFETCH(QStringList, urls);
    ContentInfo r;
    r.fileType = fileType;
    r.files = files;
    const Media m = recordview::media(r);
    static const QStringList kinds{"none", "voice", "video", "grid"};
    // The enum value is used as an index, so the names must stand in the order in which the enum
    // declares its kinds.
    QCOMPARE(kinds[int(m.kind)], kind);
    QCOMPARE(m.urls, urls);
  }

  void timelinePreview_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("files");
    QTest::addColumn<QString>("preview");
    // Text wins over everything else: this row also has a mood card and a file, and neither shows.
    QTest::newRow("text trimmed") << "en"
                                  << "  hi <b>x</b> " << 11 << true << "hi <b>x</b>";
    // Text of spaces and line breaks counts as empty, so the card type speaks for the record.
    QTest::newRow("whitespace and mood") << "en"
                                         << " \n " << 11 << false << "[Mood]";
    QTest::newRow("mood zh") << "zh"
                             << "" << 11 << false << "[心情]";
    QTest::newRow("one image") << "en"
                               << "" << 0 << true << "[Image/Video]";
    QTest::newRow("image zh") << "zh"
                              << "" << 0 << true << "[图片/视频]";
    // With no text, card or file a general word remains, so an entry in the timeline is never
    // blank.
    QTest::newRow("nothing") << "en"
                             << "" << 0 << false << "[Record]";
    QTest::newRow("nothing zh") << "zh"
                                << "" << 0 << false << "[记录]";
  }
  void timelinePreview() {
    QFETCH(QString, lang);
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(bool, files);
    QFETCH(QString, preview);
    setLanguage(lang.toLatin1().constData());
    ContentInfo r;
    r.content = text;
    r.blockType = type;
    if (files) r.files = {file("a.jpg", "https://h", "p")};
    // The language was set before this call, because the words in brackets are chosen when the
    // preview is made.
    QCOMPARE(recordview::timelinePreview(r), preview);
  }
};

QTEST_MAIN(TstCardViews)
#include "tst_card_views.moc"
