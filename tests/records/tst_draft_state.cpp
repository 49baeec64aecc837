// The draft's values: what each copy keeps, media modes and the visibility texts.
#include "features/editor/presentation/publish_state.h"
#include "l10n/app_localizations.h"

#include <QtTest>

#include <functional>

using namespace quarn;

namespace {

// Builds a local time on a December 2026 day, at noon unless an hour is given. The draft uses days
// 1, 2, 9 and 20, so two date fields swapped by a copy would compare unequal.
QDateTime at(int day, int hour = 12) {
  return QDateTime(QDate(2026, 12, day), QTime(hour, 0), Qt::LocalTime);
}

// A draft with every field away from its default.
PublishState fullDraft() {
  // Non-default values are what give the copy tests their force: a copy that dropped a field back
  // to its default would equal a default draft's field, but not this one's. A field added to
  // PublishState needs a value here too, or its loss in a copy goes unseen.
  PublishState s{
      .infoSetting = {QStringLiteral("r1"), QStringLiteral("u1"), at(1), 3, PublishGetType::update},
      .contentSetting = {QStringLiteral("text"), QStringLiteral("title")},
      .aVSetting = {{{QStringLiteral("7"), QStringLiteral("/tmp/a.jpg")}}, FileType::PICTURE},
      .okrSetting = {true, at(2), at(9), 0xFF112233},
      .targetSetting = {2},
      .blockSetting = {11, Json{{"mood", "calm"}}},
      .isCanEdit = false,
      .joinable = true,
      .matterKind = 1,
      .matterDeadline = at(20),
      .matterId = QStringLiteral("m1"),
      .matterTitle = QStringLiteral("Run"),
  };
  return s;
}

}  // namespace

// Three independent groups: copies runs a table inside one function, while mediaModes and
// visibleDesc take their rows from the _data function of the same name, which Qt Test calls first.
class TestDraftState : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Runs each edit on the same constant draft and compares the result with a value made without
  // copyWith, so a mistake in copyWith can't hide in the expected side.
  void copies() {
    using Edit = std::function<PublishState(const PublishState&)>;
    struct Case {
      const char* name;
      Edit edit;
      // Takes the draft by value in the cases that change something, so the assignments touch a
      // private copy.
      Edit expected;  // built field by field from the draft
    };
    const Case cases[] = {
        {"no argument keeps every field", [](const PublishState& s) { return s.copyWith(); },
         [](const PublishState& s) { return s; }},
        {"joinable false keeps the matter fields",
         [](const PublishState& s) { return s.copyWith({.joinable = false}); },
         [](PublishState s) {
           // False is a given value here, not an absent one: joinable goes from true to false
           // while kind 1, the deadline and the matter's id and title stay.
           s.joinable = false;
           return s;
         }},
        {"no deadline keeps the deadline",
         [](const PublishState& s) { return s.copyWith({.matterKind = 2}); },
         [](PublishState s) {
           s.matterKind = 2;
           return s;
         }},
        {"isCanEdit survives every copy",
         [](const PublishState& s) {
           // A default-built setting counts as given and replaces the old one, unlike a setting
           // left out. The content "text" and the target 2 both go; isCanEdit stays false.
           return s.copyWith(
               {.contentSetting = PublishContentSetting{}, .targetSetting = PublishTargetSetting{}});
         },
         [](PublishState s) {
           s.contentSetting = {};
           s.targetSetting = {};
           return s;
         }},
        {"content copy keeps the title",
         [](const PublishState& s) {
           // Two levels of copying: the inner one swaps "text" for "new" and keeps "title", the
           // outer one puts that setting into the draft.
           return s.copyWith({.contentSetting = s.contentSetting.copyWith(QStringLiteral("new"))});
         },
         [](PublishState s) {
           s.contentSetting.content = QStringLiteral("new");
           return s;
         }},
        {"comment count copy keeps the identity",
         [](const PublishState& s) { return s.copyWith({.infoSetting = s.infoSetting.copyWith(4)}); },
         [](PublishState s) {
           s.infoSetting.commentCount = 4;
           return s;
         }},
        {"goal copy without dates keeps them",
         [](const PublishState& s) {
           return s.copyWith({.okrSetting = s.okrSetting.copyWith({.isUse = false})});
         },
         [](PublishState s) {
           // Switching the goal off leaves days 2 and 9 and the colour in place, so they are still
           // there if it is switched on again.
           s.okrSetting.isUse = false;
           return s;
         }},
        {"goal colour alone",
         [](const PublishState& s) {
           return s.copyWith({.okrSetting = s.okrSetting.copyWith({.color = 0xFF000000u})});
         },
         [](PublishState s) {
           s.okrSetting.color = 0xFF000000u;
           return s;
         }},
        {"card copy of the type keeps the data",
         [](const PublishState& s) { return s.copyWith({.blockSetting = s.blockSetting.copyWith(24)}); },
         [](PublishState s) {
           s.blockSetting.type = 24;
           return s;
         }},
        {"media copy replaces both",
         [](const PublishState& s) {
           // The empty list is stored as such and does not mean "keep the old list"; the picture
           // attached in the draft is gone afterwards.
           return s.copyWith({.aVSetting = s.aVSetting.copyWith(FileType::VIDEO, {})});
         },
         [](PublishState s) {
           s.aVSetting = {{}, FileType::VIDEO};
           return s;
         }},
    };
    const PublishState draft = fullDraft();
    for (const Case& c : cases) {
      const PublishState got = c.edit(draft);
      QVERIFY2(got == c.expected(draft), c.name);
      // Checked apart from the comparison above, which would miss a lost flag if equality did not
      // look at isCanEdit.
      QVERIFY2(!got.isCanEdit, c.name);
    }
    // Equality sees every field: a copy with one change is not equal.
    QVERIFY(!(draft.copyWith({.matterTitle = QStringLiteral("x")}) == draft));
    QVERIFY(PublishState{} == PublishState{});
  }

  // A mode needs both the matching type and at least one file: VIDEO with one item is video mode,
  // VIDEO with none is neither mode.
  void mediaModes_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("audio");
    QTest::newRow("video with a file") << int(FileType::VIDEO) << 1 << true << false;
    QTest::newRow("video, empty list") << int(FileType::VIDEO) << 0 << false << false;
    QTest::newRow("audio with a file") << int(FileType::AUDIO) << 1 << false << true;
    QTest::newRow("audio, empty list") << int(FileType::AUDIO) << 0 << false << false;
    QTest::newRow("pictures") << int(FileType::PICTURE) << 2 << false << false;
  }
  void mediaModes() {
    QFETCH(int, type);
    QFETCH(int, items);
    QFETCH(bool, video);
    QFETCH(bool, audio);
    PublishAVSetting media;
    media.fileType = FileType(type);
    // Gives the items the ids "0", "1" and so on. The shared path "/f" doesn't matter, as the rows
    // differ only in type and number of items.
    for (int i = 0; i < items; ++i) media.uploadedList.append({QString::number(i), QStringLiteral("/f")});
    QCOMPARE(media.isVideoMode(), video);
    QCOMPARE(media.isAudioMode(), audio);
  }

  // Values 0, 1 and 2 have texts of their own; 3 and -1 stand for anything outside that range and
  // read like 0.
  void visibleDesc_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("en 0") << "en" << 0 << "Everyone";
    QTest::newRow("en 1") << "en" << 1 << "Space members only";
    QTest::newRow("en 2") << "en" << 2 << "Only me";
    QTest::newRow("en 3") << "en" << 3 << "Everyone";
    QTest::newRow("en -1") << "en" << -1 << "Everyone";
    QTest::newRow("zh 0") << "zh" << 0 << "所有人可见";
    QTest::newRow("zh 1") << "zh" << 1 << "仅空间成员";
    QTest::newRow("zh 2") << "zh" << 2 << "仅自己";
    QTest::newRow("zh 3") << "zh" << 3 << "所有人可见";
    QTest::newRow("zh -1") << "zh" << -1 << "所有人可见";
  }
  void visibleDesc() {
    QFETCH(QString, language);
    QFETCH(int, value);
    QFETCH(QString, text);
    // The text comes from the global localization, so it must be set before the call. The test
    // ends in the other language, which is harmless because each row sets its own first.
    setGlobalL10n(lookupAppLocalizations(language));
    QCOMPARE(PublishTargetSetting::getVisibleDesc(value), text);
    // Chosen per call: the other language right after a switch.
    setGlobalL10n(lookupAppLocalizations(language == QLatin1String("en") ? QStringLiteral("zh")
                                                                         : QStringLiteral("en")));
    // Holds because no text is the same in both languages; a text cached by the first call would
    // fail here.
    QVERIFY(PublishTargetSetting::getVisibleDesc(value) != text);
  }
};

QTEST_GUILESS_MAIN(TestDraftState)
#include "tst_draft_state.moc"
