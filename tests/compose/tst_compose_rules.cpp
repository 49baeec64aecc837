// The composing view's rules and view model, the card form and checklist models, and the
// footprint editor over fixture session logs in a temporary home, all over a real scope.
#include "blocks/fields/edit/card_composer_model.h"
#include "blocks/fields/edit/check_list_edit_model.h"
#include "blocks/fields/edit/field_edit_rules.h"
#include "blocks/footprint/ai_footprint_editor_model.h"
#include "core/state/root_scope.h"
#include "features/editor/presentation/composing_rules.h"
#include "features/editor/presentation/composing_view_model.h"
#include "features/editor/presentation/publish_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "test_platform.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <ctime>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

// A fixed offset of 28800 seconds, equal to the local zone that initTestCase() sets. Times built
// with this zone and times built as local time therefore name the same moments.
const QTimeZone kZone(8 * 3600);
// The day that the test clock stands on. Expected texts are worked out from it: five days later is
// "12.21" and sixteen days later is 1 January 2027, so changing it means changing those too.
const QDate kToday(2026, 12, 16);

// Builds the time in the process's local zone, not in kZone, and so relies on the zone set in
// initTestCase(). The default of noon keeps clear of both ends of the day.
QDateTime local(QDate d, QTime t = QTime(12, 0)) {
  return QDateTime(d, t);
}

// Sets the global texts and then refreshes the bridge, so that C++ lookups and users of the bridge
// change language together. It lasts beyond the test, which is why init() puts English back.
void setLanguage(const char* code) {
  setGlobalL10n(lookupAppLocalizations(QString::fromLatin1(code)));
  L10nBridge::instance()->refresh();
}

// Builds one log entry for a user prompt. The working folder is left out when empty, so an entry
// without one has no such key rather than an empty string.
Json prompt(const QString& time, const std::string& text, const std::string& cwd = {}) {
  Json j{{"timestamp", time.toStdString()},
         {"type", "user"},
         {"message", {{"role", "user"}, {"content", text}}}};
  if (!cwd.empty()) j["cwd"] = cwd;
  return j;
}

// Holds the worker that a scan's parse runs on until released: a scan started meanwhile is still
// running, where on a quick worker it could end before the call that started it returns.
class HeldWorker {
 public:
  // Cuts the global pool to one thread and gives that thread a job that waits at the gate. Parse
  // work queued afterwards cannot start until release(). The old thread limit is kept for the
  // destructor.
  HeldWorker() {
    QThreadPool* pool = QThreadPool::globalInstance();
    _max = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    pool->start([this] { _gate.acquire(); });
  }
  // The gate must open first, or waiting for the pool would never end. The wait comes before the
  // members are destroyed because the queued job uses the gate through this object. The thread
  // limit is restored last.
  ~HeldWorker() {
    release();
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(_max);
  }
  // Can be called more than once: the flag lets a single permit through, so an explicit release
  // followed by the destructor does not add a second.
  void release() {
    if (_held) _gate.release();
    _held = false;
  }

 private:
  // Starts with no permits, so the job's acquire() blocks until release() adds one.
  QSemaphore _gate;
  int _max = 0;
  bool _held = true;
};

// Turns a clock time on the test day into text with its offset: "09:00:00" becomes
// 2026-12-16T09:00:00+08:00.
QString at(const QString& hms) {
  return QDateTime(kToday, QTime::fromString(hms, QStringLiteral("HH:mm:ss")), kZone).toString(Qt::ISODate);
}

}  // namespace

// Each test and each data row gets its own platform and scope from init() and loses them in
// cleanup(). The language, the time zone and the thread pool belong to the whole process, so a
// test that changes them must rely on init() or on a guard to set them back.
class TstComposeRules : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestPlatform> tp;
  // Built from the platform in tp and therefore released before it. Models that a test creates on
  // its stack are gone by the time cleanup() runs, so none outlives the scope.
  std::unique_ptr<RootScope> scope;

  // Looks up the draft of the current scope on each call. The models under test are built on the
  // same scope, so what a test sets here is what they see.
  PublishController& draft() { return publishProvider(*scope); }

  // Writes one JSON object per line below the home's projects folder, creating missing folders and
  // replacing an earlier file. The data is flushed before the file time is set, since a later
  // write would move that time again. A failed QVERIFY leaves just this helper, not the test that
  // called it.
  void writeLog(const QString& relative, const QList<Json>& entries) {
    const QString path = tp->folders->home() + QStringLiteral("/.claude/projects/") + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const Json& e : entries) f.write(QByteArray::fromStdString(e.dump()) + '\n');
    // Written on the test day, whatever day the suite runs on.
    QVERIFY(f.flush() && f.setFileTime(tp->clock->now(), QFileDevice::FileModificationTime));
  }
  // The first log has two prompts twenty minutes apart, the second a single one, in two working
  // folders. The scan tests expect from this two sessions in two projects, titled by their first
  // prompts, with 09:00–09:20 as the first one's span.
  void writeTwoSessions() {
    writeLog(QStringLiteral("a/one.jsonl"), {prompt(at("09:00:00"), "write the parser", "/work/alpha"),
                                             prompt(at("09:20:00"), "and its tests", "/work/alpha")});
    writeLog(QStringLiteral("b/two.jsonl"), {prompt(at("10:00:00"), "fix the login", "/work/beta")});
  }
  // A card without sessions gives an empty list, and a session without a title gives an empty
  // string, so the count of titles still equals the count of sessions.
  static QStringList titles(const Json& data) {
    QStringList out;
    if (data.contains("sessions"))
      for (const Json& s : data["sessions"]) out << QString::fromStdString(s.value("title", std::string()));
    return out;
  }

 private Q_SLOTS:
  // Runs once before the other tests. Many expectations are local dates, so the zone is fixed here
  // and tzset() makes the C library read it at once; on a machine in another zone those dates
  // could shift by a day.
  void initTestCase() {
    qputenv("TZ", "Asia/Shanghai");
    tzset();
  }

  // Runs before each test and each data row. The clock is set before the scope is built, so
  // nothing created with the scope sees another time. Session logs are removed so that a scan
  // finds just what the test itself writes.
  void init() {
    setLanguage("en");
    tp = std::make_unique<test::TestPlatform>();
    tp->clock->setNow(QDateTime(kToday, QTime(14, 0), kZone));
    scope = std::make_unique<RootScope>(tp->platform());
    QDir(tp->folders->home() + QStringLiteral("/.claude")).removeRecursively();
  }
  // The scope goes first because it was built on the platform.
  void cleanup() {
    scope.reset();
    tp.reset();
  }

  // --- composing rules ---

  void streakDays_data() {
    // The offered lengths are 7, 21 and 30 days, and the nearest to d wins, where d is the whole
    // days ahead plus one. With 13 days ahead d is 14, seven away from both 7 and 21, and the
    // shorter is taken. With 25 ahead d is 26, four from 30 and five from 21. No deadline gives
    // 21.
    QTest::addColumn<int>("daysAhead");  // -1: no deadline
    QTest::addColumn<int>("hoursExtra");
    QTest::addColumn<int>("expected");
    QTest::newRow("none") << -1 << 0 << 21;
    QTest::newRow("d=14 ties to 7") << 13 << 0 << 7;
    QTest::newRow("d=26 is 30") << 25 << 0 << 30;
    QTest::newRow("d=15 is 21") << 14 << 0 << 21;
    QTest::newRow("just under a day ahead: d=1") << 0 << 23 << 7;
    QTest::newRow("past deadline") << -40 << 0 << 7;
  }
  void streakDays() {
    QFETCH(int, daysAhead);
    QFETCH(int, hoursExtra);
    QFETCH(int, expected);
    const QDateTime now = tp->clock->now();
    std::optional<QDateTime> deadline;
    // Since -1 stands for no deadline, a deadline one day in the past cannot be written as a row;
    // the past case uses -40 instead.
    if (daysAhead != -1) deadline = now.addDays(daysAhead).addSecs(hoursExtra * 3600);
    QCOMPARE(composing::streakDays(deadline, now), expected);
  }

  void streakChoiceAcrossMonthEnd_data() {
    // Thirty days after 31 January is 2 March in a common year and 1 March in a leap year. A month
    // added in place of thirty days would give the same result in both.
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("2027") << 2027 << QDate(2027, 3, 2);
    QTest::newRow("leap 2028") << 2028 << QDate(2028, 3, 1);
  }
  void streakChoiceAcrossMonthEnd() {
    QFETCH(int, year);
    QFETCH(QDate, expected);
    // Late on 31 January, local time.
    tp->clock->setNow(QDateTime(QDate(year, 1, 31), QTime(23, 30)));
    // The draft must exist before it is made joinable. Kind 1 is the one whose control is a
    // stretch of days rather than a date.
    draft().startCompose(true);
    draft().setJoinable(true, 1);
    ComposingViewModel model(*scope);
    // The deadline becomes the last second of the thirtieth day after today. Half an hour is left
    // of 31 January, so that is a little over 30 days ahead and still reads back as the 30-day
    // choice, not as a longer or shorter one.
    model.chooseStreak(30);
    QCOMPARE(draft().state().matterDeadline,
             std::optional<QDateTime>(QDateTime(expected, QTime(23, 59, 59))));
    QCOMPARE(model.matterControlText(), QStringLiteral("30-day stretch"));
    model.chooseStreak(5);  // not offered: nothing
    QCOMPARE(draft().state().matterDeadline->date(), expected);
  }

  void deadlineRange_data() {
    // The value 999 stands for no deadline, which leaves negative numbers free for past ones. The
    // last row lies 90 days ahead, on 16 March 2027, well past the end of the range, and must open
    // on that end.
    QTest::addColumn<int>("deadlineDays");  // relative to today; 999 = none
    QTest::addColumn<QDate>("initial");
    QTest::newRow("none opens on today") << 999 << kToday;
    QTest::newRow("past opens on today") << -3 << kToday;
    QTest::newRow("future opens on it") << 10 << kToday.addDays(10);
    QTest::newRow("beyond the last day is clamped") << 90 << QDate(2027, 1, 1);
  }
  void deadlineRange() {
    QFETCH(int, deadlineDays);
    QFETCH(QDate, initial);
    const QDateTime now = tp->clock->now();
    std::optional<QDateTime> deadline;
    if (deadlineDays != 999) deadline = local(kToday.addDays(deadlineDays), QTime(23, 59, 59));
    // The first and last day follow from the clock alone and are the same for each row; the
    // deadline decides just which day the picker opens on.
    const DayRange r = composing::deadlineRange(deadline, now);
    QCOMPARE(r.first, kToday);
    QCOMPARE(r.last, QDate(2027, 1, 1));
    QCOMPARE(r.initial, initial);
  }

  // A picked day becomes 23:59:59 of it; a day outside the range or a pick for a draft that was
  // replaced meanwhile changes nothing.
  void deadlinePicks() {
    draft().startCompose(true);
    draft().setJoinable(true, 2);
    ComposingViewModel model(*scope);
    // The number names the draft that the picker was opened for. It is read before the picks and
    // handed back with them, so that a late answer can be told apart from one for the present
    // draft.
    const int generation = model.draftGeneration();
    model.deadlinePicked(local(QDate(2026, 12, 20), QTime(0, 0)), generation);
    QCOMPARE(*draft().state().matterDeadline, local(QDate(2026, 12, 20), QTime(23, 59, 59)));
    QCOMPARE(model.matterControlText(), QStringLiteral("Due 12.20"));
    // 1 December lies before the first allowed day, 16 December, so the earlier pick of the 20th
    // has to survive.
    model.deadlinePicked(local(QDate(2026, 12, 1), QTime(0, 0)), generation);
    QCOMPARE(draft().state().matterDeadline->date(), QDate(2026, 12, 20));
    // Starting again replaces the draft, which makes the saved number out of date. Kind 2 brings a
    // deadline of its own, and that one must remain although the late pick, 24 December, is a day
    // inside the range.
    draft().startCompose(true);
    draft().setJoinable(true, 2);
    const QDateTime fresh = *draft().state().matterDeadline;
    model.deadlinePicked(local(QDate(2026, 12, 24), QTime(0, 0)), generation);
    QCOMPARE(*draft().state().matterDeadline, fresh);
  }

  void goalLine_data() {
    // Both dates are needed for the date part: with a start alone the line falls back to its plain
    // title instead of showing a half-open range.
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("bothDates");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en dates") << "en" << true << QStringLiteral("Set as goal · 3.1–3.31");
    QTest::newRow("zh dates") << "zh" << true << QStringLiteral("发成目标 · 3.1–3.31");
    QTest::newRow("only a start") << "en" << false << QStringLiteral("Set as goal");
  }
  void goalLine() {
    QFETCH(QString, language);
    QFETCH(bool, bothDates);
    QFETCH(QString, expected);
    // The language is set before the model is built and the goal is set, so the line is made in
    // one language from the start.
    setLanguage(language.toLatin1().constData());
    draft().startCompose(true);
    ComposingViewModel model(*scope);
    QVERIFY(!model.goalVisible());
    // A goal read from the service in UTC: the line shows local days.
    const QDateTime start(QDate(2027, 2, 28), QTime(16, 0), Qt::UTC);  // 1 March, 00:00 +8
    // An invalid QDateTime stands for a missing end. The given end, 20:00 local time on 31 March,
    // is shown as that day.
    draft().setGoal(true, start, bothDates ? QDateTime(QDate(2027, 3, 31), QTime(20, 0)) : QDateTime());
    QVERIFY(model.goalVisible());
    QCOMPARE(model.goalText(), expected);
    // Closing has to clear the goal in such a way that the line disappears at once, with no new
    // draft needed.
    model.closeGoal();
    QVERIFY(!model.goalVisible());
  }

  void matterLine_data() {
    // The kind decides both the wording and the control: 0 and 2 offer a deadline, 1 a stretch of
    // days, 3 nothing. Five days from the test day is 12.21. For kind 1 the deadline 13 days ahead
    // counts as d=14 and shows 7 days, by the same tie rule as in streakDays.
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("deadlineDays");  // 999 = none
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("controlText");
    QTest::newRow("0 en none") << "en" << 0 << 999 << "Start · Get it done together"
                               << "deadline"
                               << "Until when";
    QTest::newRow("0 en date") << "en" << 0 << 5 << "Start · Get it done together"
                               << "deadline"
                               << "Until 12.21";
    QTest::newRow("0 zh date") << "zh" << 0 << 5 << "发起 · 一起完成"
                               << "deadline"
                               << "到 12.21";
    QTest::newRow("0 zh none") << "zh" << 0 << 999 << "发起 · 一起完成"
                               << "deadline"
                               << "到哪天为止";
    QTest::newRow("1 en none") << "en" << 1 << 999 << "Start · Keep it up together"
                               << "streak"
                               << "21-day stretch";
    QTest::newRow("1 zh d=14") << "zh" << 1 << 13 << "发起 · 一起坚持"
                               << "streak"
                               << "一段 7 天";
    QTest::newRow("2 en date") << "en" << 2 << 5 << "Start · Decide together"
                               << "deadline"
                               << "Due 12.21";
    QTest::newRow("2 zh date") << "zh" << 2 << 5 << "发起 · 一起定"
                               << "deadline"
                               << "截止 12.21";
    QTest::newRow("3 en") << "en" << 3 << 999 << "Start · Focus together"
                          << "none"
                          << "";
    QTest::newRow("3 zh") << "zh" << 3 << 999 << "发起 · 一起专注"
                          << "none"
                          << "";
  }
  void matterLine() {
    QFETCH(QString, language);
    QFETCH(int, kind);
    QFETCH(int, deadlineDays);
    QFETCH(QString, text);
    QFETCH(QString, control);
    QFETCH(QString, controlText);
    setLanguage(language.toLatin1().constData());
    // The state is filled by hand and passed straight to the rule, so no draft or model takes part
    // and defaults set by a draft cannot affect the result.
    PublishState s;
    s.joinable = true;
    s.matterKind = kind;
    if (deadlineDays != 999) s.matterDeadline = QDateTime(kToday.addDays(deadlineDays), QTime(23, 59, 59));
    const composing::MatterLine line = composing::matterLine(s, tp->clock->now());
    QCOMPARE(line.mode, composing::MatterLine::Mode::start);
    QCOMPARE(line.text, text);
    // The array is indexed by the enum's number, so its order has to match the enum: none,
    // deadline, streak. Reordering the enum makes this test compare the wrong names.
    const QString controls[] = {QStringLiteral("none"), QStringLiteral("deadline"), QStringLiteral("streak")};
    QCOMPARE(controls[int(line.control)], control);
    QCOMPARE(line.controlText, controlText);
  }

  // A linked matter hides the start line even with joinable on; the close icons unlink and stop.
  void linkedMatter() {
    draft().startCompose(true);
    ComposingViewModel model(*scope);
    QCOMPARE(model.matterMode(), QStringLiteral("none"));
    draft().setJoinable(true, 1);
    // The title contains markup on purpose; it must come through as typed, neither removed nor
    // escaped.
    draft().setMatter(QStringLiteral("m1"), QStringLiteral("Run <b>5k</b>"));
    QCOMPARE(model.matterMode(), QStringLiteral("linked"));
    QCOMPARE(model.matterText(), QStringLiteral("Progress logged to \"Run <b>5k</b>\""));
    // The model is already alive when the language changes, so the text has to be built when it is
    // read and not kept from before.
    setLanguage("zh");
    QCOMPARE(model.matterText(), QStringLiteral("进展记到「Run <b>5k</b>」"));
    model.unlinkMatter();
    QCOMPARE(draft().state().matterId, QString());
    // The test accepts a draft that is still joinable after unlinking as well as one that is not.
    // If it still is, the start line must come back and closing it must turn joinable off; both
    // ways end with no matter line.
    if (draft().state().joinable) {
      QCOMPARE(model.matterMode(), QStringLiteral("start"));
      model.closeMatter();
    }
    QCOMPARE(model.matterMode(), QStringLiteral("none"));
    QVERIFY(!draft().state().joinable);
  }

  // The card section's editor by card type, and the media by mode; deleting by index deletes
  // that item's id, an index past the list nothing.
  void blockAndMedia() {
    draft().startCompose(true);
    // One model is kept through all the changes, so editor, label and media mode must follow the
    // draft without being built again.
    ComposingViewModel model(*scope);
    QCOMPARE(model.blockEditor(), QString());
    draft().setBlockType(24);
    QCOMPARE(model.blockEditor(), QStringLiteral("vote"));
    draft().setBlockType(11);
    QCOMPARE(model.blockEditor(), QStringLiteral("fields"));
    QCOMPARE(model.blockLabel(), QStringLiteral("Mood"));
    QVERIFY(!model.blockIcon().isEmpty());
    // The value is set through the model and then read both from the draft and from the model's
    // own map, which shows that the two views agree and that the number stays an integer.
    model.setField(QStringLiteral("mood"), 4);
    QCOMPARE(draft().state().blockSetting.data["mood"], Json(4));
    QCOMPARE(model.blockValues().value(QStringLiteral("mood")).toInt(), 4);
    // A checklist from QML (maps with sorted keys) is stored in its canonical member order.
    draft().setBlockType(15);
    // QVariantMap sorts its keys, so "done" arrives before "text". The check compares the dumped
    // text because there the member order shows; the stored item must start with "text".
    model.setField(QStringLiteral("items"), QVariantList{QVariantMap{{"text", "milk"}, {"done", true}}});
    QCOMPARE(QString::fromStdString(draft().state().blockSetting.data["items"].dump()),
             QStringLiteral(R"([{"text":"milk","done":true}])"));
    model.clearBlock();
    QCOMPARE(model.blockType(), 0);

    QCOMPARE(model.mediaMode(), QStringLiteral("none"));
    // Asset type 2 gives the picture grid and type 3, further down, the video view. The paths need
    // not exist, since the model just handles addresses.
    draft().setAssets(2,
                      {QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")});
    QCOMPARE(model.mediaMode(), QStringLiteral("grid"));
    QCOMPARE(model.addresses().size(), 3);
    // Takes out the middle item, so its two neighbours must remain in order.
    model.deleteMedia(1);
    QCOMPARE(model.addresses(), QStringList({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/c.jpg")}));
    model.deleteMedia(5);
    QCOMPARE(model.addresses().size(), 2);
    // The list moves up after a deletion, so deleting index 0 twice empties the two items left.
    // The mode must then go back to "none" by itself.
    model.deleteMedia(0);
    model.deleteMedia(0);
    QCOMPARE(model.mediaMode(), QStringLiteral("none"));
    draft().setAssets(3, {QStringLiteral("/p/v.mp4")});
    QCOMPARE(model.mediaMode(), QStringLiteral("video"));
  }

  // A card set anew, the same type again included, asks for a fresh form; a field change or
  // another setting of the draft does not.
  void freshFormWhenTheCardIsSet() {
    draft().startCompose(true);
    ComposingViewModel model(*scope);
    // Attached after the draft is started and the model built, so the count begins at zero. It
    // then goes 1 for type 14, stays there for the field and the text, and rises to 2 for type 14
    // again, 3 for type 15, 4 for clearing and 5 for a new draft.
    QSignalSpy fresh(&model, &ComposingViewModel::blockFormChanged);
    draft().setBlockType(14);
    QCOMPARE(fresh.count(), 1);
    model.setField(QStringLiteral("value"), 5);
    draft().setContent(QStringLiteral("run"));
    QCOMPARE(fresh.count(), 1);
    draft().setBlockType(14);
    QCOMPARE(fresh.count(), 2);
    // Setting the same type again drops the value 5 entered before, so the fresh form has nothing
    // to show.
    QCOMPARE(model.blockValues(), QVariantMap());
    draft().setBlockType(15);
    QCOMPARE(fresh.count(), 3);
    draft().clearBlock();
    QCOMPARE(fresh.count(), 4);
    draft().startCompose(true);
    QCOMPARE(fresh.count(), 5);
  }

  // --- field editor rules ---

  void numberText_data() {
    // Filtering and parsing are separate steps. The filter keeps ASCII digits and points, however
    // many points there are, so "1.2.3" stays on screen, while parsing refuses it and the value is
    // removed. "x1y2" loses its letters and becomes 12.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reported");  // JSON, "none" when removed
    QTest::newRow("12a.5") << "12a.5"
                           << "12.5"
                           << "12.5";
    QTest::newRow("1.2.3") << "1.2.3"
                           << "1.2.3"
                           << "none";
    QTest::newRow("empty") << ""
                           << ""
                           << "none";
    QTest::newRow("pasted x1y2") << "x1y2"
                                 << "12"
                                 << "12";
    QTest::newRow("12.0 stays whole") << "12.0"
                                      << "12.0"
                                      << "12";
    QTest::newRow("a lone point") << "."
                                  << "."
                                  << "none";
    QTest::newRow("minus dropped") << "-3"
                                   << "3"
                                   << "3";
    QTest::newRow("full-width digits dropped") << "１2"
                                               << "2"
                                               << "2";
  }
  void numberText() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, reported);
    const QString kept = FieldEditRules::numberFilter(typed);
    QCOMPARE(kept, shown);
    // The parser gets the filtered text, as it would from the field. The dump shows the number's
    // type as well: a whole number prints as 12, a floating one would print as 12.0.
    const std::optional<Json> n = FieldEditRules::parseNumber(kept);
    QCOMPARE(n ? QString::fromStdString(n->dump()) : QStringLiteral("none"), reported);
    if (n && reported == QLatin1String("12")) QVERIFY(n->is_number_integer());
  }

  void dateRange_data() {
    // A stored day outside the range opens on the nearer end. The milliseconds row is a time in
    // text form: 1700000000000 is 14 November 2023, 22:13:20 UTC, which is already the 15th in the
    // local zone.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("initial");
    QTest::newRow("none: today") << "" << kToday;
    QTest::newRow("inside") << "2030-05-04T00:00:00" << QDate(2030, 5, 4);
    QTest::newRow("too early") << "1990-01-01T00:00:00" << QDate(2016, 1, 1);
    QTest::newRow("too late") << "2090-01-01T00:00:00" << QDate(2056, 1, 1);
    QTest::newRow("milliseconds") << "1700000000000" << QDate(2023, 11, 15);
  }
  void dateRange() {
    QFETCH(QString, stored);
    QFETCH(QDate, initial);
    // An empty column becomes a null JSON value, not an empty string, to stand for a field that
    // was never filled in.
    const Json value = stored.isEmpty() ? Json() : Json(stored.toStdString());
    const DayRange r = FieldEditRules::dateRange(value, tp->clock->now());
    // With the clock in 2026 the range runs from ten years back to thirty years ahead, and the
    // stored value does not move it.
    QCOMPARE(r.first, QDate(2016, 1, 1));
    QCOMPARE(r.last, QDate(2056, 1, 1));
    QCOMPARE(r.initial, initial);
    QCOMPARE(FieldEditRules::isoDay(QDate(2027, 3, 14)), QStringLiteral("2027-03-14T00:00:00.000"));
  }

  void editorByKind() {
    // A date range is edited as plain text, which is easy to miss when adding kinds. The toggle
    // checks cover both directions: a choice already present is taken out, an absent one is added.
    QCOMPARE(FieldEditRules::editorFor(FieldKind::dateRange), QStringLiteral("TextFieldEdit"));
    QCOMPARE(FieldEditRules::editorFor(FieldKind::check), QStringLiteral("CheckFieldEdit"));
    QCOMPARE(FieldEditRules::editorFor(FieldKind::multiSelect), QStringLiteral("MultiSelectFieldEdit"));
    QCOMPARE(FieldEditRules::toggleChoice({QStringLiteral("work")}, QStringLiteral("work")), QStringList());
    QCOMPARE(FieldEditRules::toggleChoice({}, QStringLiteral("food")), QStringList({QStringLiteral("food")}));
  }

  // The form follows new card data in place: same rows, changed by role, never reset.
  void formChangesInPlace() {
    CardComposerModel form;
    // The tester listens to the model's signals and checks its consistency at each change, so a
    // wrong row count or index fails the test even where no line below looks at it.
    QAbstractItemModelTester tester(&form, QAbstractItemModelTester::FailureReportingMode::QtTest);
    form.setBlockType(17);  // book: text, text, select...
    const int fields = form.rowCount();
    QVERIFY(fields > 1);
    // The spies are attached after the card type is set, so building the rows is not counted and
    // the zeros below speak for the value change alone.
    QSignalSpy resets(&form, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&form, &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&form, &QAbstractItemModel::dataChanged);
    const QString firstKey = form.data(form.index(0), CardComposerModel::KeyRole).toString();
    // One value differs, so exactly one change signal is expected. More would make untouched
    // fields update, and a reset would rebuild the field that is being typed in.
    form.setValues({{firstKey, QStringLiteral("Dune")}});
    QCOMPARE(form.rowCount(), fields);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(inserts.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form.data(form.index(0), CardComposerModel::ValueTextRole).toString(), QStringLiteral("Dune"));
    QCOMPARE(form.data(form.index(0), CardComposerModel::HintRole).toString(),
             QStringLiteral("Fill in ") + form.data(form.index(0), CardComposerModel::LabelRole).toString());
    // Another card type does replace the rows, here with none at all.
    form.setBlockType(19);  // prompt: no fields
    QCOMPARE(form.rowCount(), 0);
  }

  // Checklist: read once; removing the first item and typing changes the item that was second;
  // a value that is not a list starts empty and Add reports one blank item.
  void checklistOperations() {
    CheckListEditModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy edited(&list, &CheckListEditModel::edited);
    // The starting list must not count as an edit: the first two edits counted below are the
    // removal and the new text.
    list.setInitialValue(QVariantList{QVariantMap{{"text", "milk"}, {"done", false}},
                                      QVariantMap{{"text", "eggs"}, {"done", true}}});
    list.setInitialValue(QVariantList{});  // read once only
    QCOMPARE(list.rowCount(), 2);
    // Items are addressed by id, not by row. After the first one is removed this id still means
    // "eggs", though its row has changed from 1 to 0.
    const QString second = list.data(list.index(1), CheckListEditModel::IdRole).toString();
    list.remove(list.data(list.index(0), CheckListEditModel::IdRole).toString());
    list.setText(second, QStringLiteral("eggs x6"));
    QCOMPARE(edited.count(), 2);
    // The signal carries the whole list after each change, so its receiver can store it as it
    // stands. The done mark of the second item must survive the text change.
    QCOMPARE(edited.last().at(0).toList(), QVariantList({QVariantMap{{"text", "eggs x6"}, {"done", true}}}));
    list.toggle(second);
    QCOMPARE(edited.last().at(0).toList(), QVariantList({QVariantMap{{"text", "eggs x6"}, {"done", false}}}));

    CheckListEditModel fresh;
    QSignalSpy freshEdited(&fresh, &CheckListEditModel::edited);
    // A string in place of a list must neither fail nor turn into an item.
    fresh.setInitialValue(QStringLiteral("not a list"));
    QCOMPARE(fresh.rowCount(), 0);
    fresh.add();
    QCOMPARE(freshEdited.last().at(0).toList(), QVariantList({QVariantMap{{"text", ""}, {"done", false}}}));
  }

  // --- footprint editor ---

  // Choosing the card scans at once; the rows land in the draft with totals and source; a
  // removal writes zero totals; a new editor over that draft does not rescan.
  void footprintScanAndRemove() {
    writeTwoSessions();
    draft().startCompose(false);
    draft().setBlockType(25);
    // Held by pointer so that it can be destroyed later in the test, before a second editor opens
    // on the same draft.
    auto editor = std::make_unique<AiFootprintEditorModel>(*scope);
    QAbstractItemModelTester tester(editor.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // True straight after construction, before the event loop has run, so the view can show
    // progress from its first frame.
    QVERIFY(editor->scanning());
    QTRY_VERIFY(!editor->scanning());
    QCOMPARE(editor->rowCount(), 2);
    const Json& data = draft().state().blockSetting.data;
    QCOMPARE(titles(data),
             QStringList({QStringLiteral("write the parser"), QStringLiteral("fix the login")}));
    QCOMPARE(data["source"], Json("claude_code"));
    QCOMPARE(data["totals"]["sessions"], Json(2));
    QCOMPARE(data["totals"]["projects"], Json(2));
    QCOMPARE(editor->data(editor->index(0), AiFootprintEditorModel::TimeSpanRole).toString(),
             QStringLiteral("09:00–09:20"));
    QVERIFY(editor->totalsText().startsWith(QStringLiteral("Total 2 sessions · ")));
    QVERIFY(editor->totalsText().endsWith(QStringLiteral(" · 2 projects")));

    // Both calls ask for row 0, because the second session moves up once the first is gone.
    editor->remove(editor->data(editor->index(0), AiFootprintEditorModel::KeyRole).toString());
    editor->remove(editor->data(editor->index(0), AiFootprintEditorModel::KeyRole).toString());
    const Json& after = draft().state().blockSetting.data;
    QCOMPARE(after["sessions"], Json::array());
    // This JSON type keeps member order and compares by it, so the totals must be written as
    // sessions, minutes, projects. The projects count has to drop to zero too, although the logs
    // are still on disk.
    QCOMPARE(after["totals"], (Json{{"sessions", 0}, {"minutes", 0}, {"projects", 0}}));
    editor.reset();
    AiFootprintEditorModel reopened(*scope);
    QVERIFY(!reopened.scanning());
    // An empty list of sessions is a result and differs from no list at all: it tells the new
    // editor that a scan has been done, so what the user removed stays removed.
    QCOMPARE(reopened.rowCount(), 0);
    QCOMPARE(draft().state().blockSetting.data["sessions"], Json::array());
  }

  // A title edit changes only its own row (rows stay, no reset); an empty title is kept;
  // "Rescan" brings back the scanned titles and removed sessions.
  void footprintEditAndRescan() {
    writeTwoSessions();
    draft().startCompose(false);
    draft().setBlockType(25);
    AiFootprintEditorModel editor(*scope);
    // The first scan has to end before the edits, or its result would land on top of them. It also
    // frees the pool that is blocked further down.
    QTRY_VERIFY(!editor.scanning());
    QSignalSpy removed(&editor, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&editor, &QAbstractItemModel::modelReset);
    // This key is compared again after the rescan: the row for the same session must keep its
    // identity although its title was replaced.
    const QString first = editor.data(editor.index(0), AiFootprintEditorModel::KeyRole).toString();
    editor.setTitle(first, QString());
    QCOMPARE(titles(draft().state().blockSetting.data),
             QStringList({QString(), QStringLiteral("fix the login")}));
    // Checked before the removal below, which does remove a row.
    QCOMPARE(removed.count(), 0);
    QCOMPARE(resets.count(), 0);
    editor.remove(editor.data(editor.index(1), AiFootprintEditorModel::KeyRole).toString());
    QCOMPARE(editor.rowCount(), 1);
    // The number is remembered so that the end of the test can show that it rose by one, not by
    // two: the second rescan() call must not start a scan of its own.
    const int scan = editor.data(editor.index(0), AiFootprintEditorModel::ScanRole).toInt();
    // Occupies the worker before the rescan starts, so that both checks made while scanning are
    // certain to happen before the parse can end.
    HeldWorker worker;
    editor.rescan();
    QVERIFY(editor.scanning());
    editor.rescan();  // inert while scanning
    worker.release();
    QTRY_VERIFY(!editor.scanning());
    QCOMPARE(titles(draft().state().blockSetting.data),
             QStringList({QStringLiteral("write the parser"), QStringLiteral("fix the login")}));
    // Every row tells its field that the scan replaced the titles, the edited one's included.
    QCOMPARE(editor.data(editor.index(0), AiFootprintEditorModel::KeyRole).toString(), first);
    for (int row = 0; row < editor.rowCount(); ++row)
      QCOMPARE(editor.data(editor.index(row), AiFootprintEditorModel::ScanRole).toInt(), scan + 1);
  }

  // With no session folder the scan has nothing to wait for; it still runs after the editor is
  // built, and sessions that reach the draft before then are kept rather than overwritten.
  void footprintFirstScanWaitsForTheEditor() {
    draft().startCompose(false);
    draft().setBlockType(25);
    AiFootprintEditorModel editor(*scope);
    // The editor reports scanning although nothing can be found, since the first scan is put off
    // until after the constructor.
    QVERIFY(editor.scanning());
    QVERIFY(!draft().state().blockSetting.data.contains("sessions"));  // nothing written yet
    const Json kept = Json::array({{{"start", "2026-12-16T01:00:00Z"},
                                    {"end", "2026-12-16T01:30:00Z"},
                                    {"project", "alpha"},
                                    {"title", "kept"}}});
    // Arrives between construction and the put-off scan. The scan has to look at the draft again
    // when its turn comes, not rely on what it saw at the start.
    draft().setBlockField(QStringLiteral("sessions"), kept);
    QTRY_VERIFY(!editor.scanning());
    // Scanning has ended by now; the pause gives a stray late write the chance to appear before
    // the titles are compared.
    QTest::qWait(100);
    QCOMPARE(titles(draft().state().blockSetting.data), QStringList{QStringLiteral("kept")});

    // Without sessions the scan runs on the next turn and writes its empty result.
    draft().startCompose(false);
    draft().setBlockType(25);
    AiFootprintEditorModel empty(*scope);
    // Waits for the written result rather than for the scanning flag, because the empty list in
    // the draft is what marks the scan as done.
    QTRY_VERIFY(draft().state().blockSetting.data.contains("sessions"));
    QVERIFY(!empty.scanning());
    QCOMPARE(draft().state().blockSetting.data["sessions"], Json::array());
  }

  // The mend: a scan writes only into the draft it was started for, still carrying the card.
  void footprintLateScan_data() {
    QTest::addColumn<QString>("meanwhile");
    // The rows differ in what the late result meets: the same draft with another card, a new draft
    // without a card, and a new draft in which the footprint card was chosen again.
    QTest::newRow("another card") << "otherCard";
    QTest::newRow("a new draft") << "newDraft";
    QTest::newRow("a new draft with the card again") << "newDraftSameCard";
  }
  void footprintLateScan() {
    QFETCH(QString, meanwhile);
    writeTwoSessions();
    draft().startCompose(false);
    draft().setBlockType(25);
    // The editor lives through all the changes below, so one object has to tell its own outdated
    // scan from a current one.
    AiFootprintEditorModel editor(*scope);
    QVERIFY(editor.scanning());
    if (meanwhile == QLatin1String("otherCard")) {
      draft().setBlockType(11);
    } else {
      draft().startCompose(false);
      if (meanwhile == QLatin1String("newDraftSameCard")) {
        // The editor scans again for the new draft; its earlier scan is dropped.
        HeldWorker worker;
        // The existing editor must notice the card in the new draft by itself. With the worker
        // held, the check for scanning cannot come too late.
        draft().setBlockType(25);
        QVERIFY(editor.scanning());
        worker.release();
        QTRY_VERIFY(!editor.scanning());
        // Two titles, not four: the dropped scan must not add its sessions to those of the new
        // one.
        QCOMPARE(titles(draft().state().blockSetting.data).size(), 2);
        return;
      }
    }
    // The first scan ends (the card change keeps it counted as running until then; a new draft
    // lets it run on unseen).
    QTRY_VERIFY(!editor.scanning());
    // In the new draft the flag may be down while the old parse still works, so the test waits a
    // fixed time for a result that must not arrive.
    QTest::qWait(500);
    const Json& data = draft().state().blockSetting.data;
    // Sessions, totals and source are written as one result, so all three are checked; a single
    // one of them would already mean that the scan reached the wrong draft.
    QVERIFY2(!data.contains("sessions"), data.dump().c_str());
    QVERIFY(!data.contains("totals"));
    QVERIFY(!data.contains("source"));
  }

  // Two sessions with the same start keep separate rows; an edit reaches only its own.
  void footprintSameStart() {
    draft().startCompose(false);
    draft().setBlockType(25);
    // The two share start and project and so can be told apart by neither. The first has no end,
    // the second an end that cannot be read, which also covers both ways for a time span to lack
    // its right side.
    const Json s1{
        {"start", "2026-12-16T01:00:00Z"}, {"project", "a"}, {"title", "one"}, {"commits", {"x", "y", "z"}}};
    const Json s2{{"start", "2026-12-16T01:00:00Z"}, {"end", "bad"}, {"project", "a"}, {"title", "two"}};
    // Put in before the editor is built; sessions that are already there keep it from scanning.
    draft().setBlockField(QStringLiteral("sessions"), Json::array({s1, s2}));
    AiFootprintEditorModel editor(*scope);
    QVERIFY(!editor.scanning());
    QCOMPARE(editor.rowCount(), 2);
    const QString k1 = editor.data(editor.index(0), AiFootprintEditorModel::KeyRole).toString();
    const QString k2 = editor.data(editor.index(1), AiFootprintEditorModel::KeyRole).toString();
    // A key made from the start time alone would be the same for both, and an edit could then
    // reach the wrong row.
    QVERIFY(k1 != k2);
    QCOMPARE(editor.data(editor.index(0), AiFootprintEditorModel::FactsRole).toString(),
             QStringLiteral("3 commits"));
    QCOMPARE(editor.data(editor.index(1), AiFootprintEditorModel::FactsRole).toString(), QString());
    // The start, 01:00 UTC, shows as 09:00 local time. The unreadable end becomes a placeholder,
    // and the session is still listed.
    QCOMPARE(editor.data(editor.index(1), AiFootprintEditorModel::TimeSpanRole).toString(),
             QStringLiteral("09:00–--:--"));
    editor.setTitle(k2, QStringLiteral("second"));
    QCOMPARE(titles(draft().state().blockSetting.data),
             QStringList({QStringLiteral("one"), QStringLiteral("second")}));
    setLanguage("zh");
    QCOMPARE(editor.data(editor.index(0), AiFootprintEditorModel::FactsRole).toString(),
             QStringLiteral("3 次提交"));
    // Sessions without a usable end still count towards the time, 2 minutes for the two here, and
    // the project they share is counted once.
    QVERIFY(editor.totalsText().startsWith(QStringLiteral("合计 2 个会话 · 2 分 · 1 个项目")));
    // Removing the first keeps the second on its own row: its field never shows the removed title.
    QSignalSpy changes(&editor, &QAbstractItemModel::dataChanged);
    // The row that remains must be the old second row, not the first one filled with new values.
    // That is why its key is compared and why no change signal may follow.
    editor.remove(k1);
    QCOMPARE(editor.rowCount(), 1);
    QCOMPARE(editor.data(editor.index(0), AiFootprintEditorModel::KeyRole).toString(), k2);
    QCOMPARE(editor.data(editor.index(0), AiFootprintEditorModel::TitleRole).toString(),
             QStringLiteral("second"));
    QCOMPARE(changes.count(), 0);
    // A title edit must not alter the key, even after a removal has moved the row; otherwise the
    // field being typed in would lose its row.
    editor.setTitle(k2, QStringLiteral("2nd"));
    QCOMPARE(editor.data(editor.index(0), AiFootprintEditorModel::KeyRole).toString(), k2);
    QCOMPARE(titles(draft().state().blockSetting.data), QStringList({QStringLiteral("2nd")}));
  }
};

QTEST_MAIN(TstComposeRules)
#include "tst_compose_rules.moc"
