// Block types, card specifications, card texts and matter kinds.
#include "blocks/block_texts.h"
#include "blocks/card_registry.h"
#include "features/editor/domain/matter_kind.h"
#include "l10n/app_localizations.h"

#include "json_text.h"

#include <QtTest>

using namespace quarn;
using quarn::test::js;
using quarn::test::keysOf;
using Json = nlohmann::ordered_json;

// QTest keeps table columns as QVariant, so addColumn and QFETCH need Json registered as a
// metatype. The macro has to stand at global scope, ahead of the first use in the class.
Q_DECLARE_METATYPE(Json)

class TestCards : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // QTest runs this before each test function and before each data row. Several tests end with
  // Chinese selected, and without the reset their language would leak into the next row.
  void init() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

  // Known codes are 0 and 10 to 25. A code in the gap between them, below zero or past the end
  // reads as a plain record instead of failing.
  void fromCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<BlockType>("type");
    QTest::newRow("plain") << 0 << BlockType::record;
    QTest::newRow("focus") << 20 << BlockType::focus;
    QTest::newRow("footprint") << 25 << BlockType::aiFootprint;
    QTest::newRow("gap") << 7 << BlockType::record;
    QTest::newRow("negative") << -1 << BlockType::record;
    QTest::newRow("past the end") << 26 << BlockType::record;
  }
  void fromCode() {
    QFETCH(int, code);
    QFETCH(BlockType, type);
    QCOMPARE(blocktype::fromCode(code), type);
  }

  // Position and code are different numbers. Position 0 is left out of the loop; from position 1
  // on, the code is the position plus 9, so focus with code 20 sits at 11 and aiFootprint with
  // code 25 at 16. A type inserted in the middle breaks this arithmetic.
  void orderAndPositions() {
    QCOMPARE(kBlockTypes.size(), 17u);
    QCOMPARE(blocktype::position(BlockType::focus), 11);
    QCOMPARE(blocktype::position(BlockType::aiFootprint), 16);
    for (int p = 1; p < 17; ++p) QCOMPARE(blocktype::code(kBlockTypes[p]), 9 + p);
  }

  // Checks the registry's order and the structure of a few specs in English. The palette order
  // differs from kBlockTypes: focus is last here although its position there is 11.
  void registryShapes() {
    const QList<CardSpec> all = CardRegistry::all();
    QCOMPARE(all.size(), 17);
    QCOMPARE(all.last().type, BlockType::focus);  // focus comes last in the palette

    // A card type may have a label and no fields at all, so callers can't assume that fields[0]
    // exists.
    const CardSpec prompt = CardRegistry::of(BlockType::prompt);
    QCOMPARE(prompt.label, QStringLiteral("Prompt"));
    QVERIFY(prompt.fields.isEmpty());

    const CardSpec focus = CardRegistry::of(BlockType::focus);
    QCOMPARE(focus.fields.size(), 2);
    QCOMPARE(focus.fields[0].key, QStringLiteral("minutes"));
    QCOMPARE(focus.fields[0].kind, FieldKind::number);
    QCOMPARE(focus.fields[0].unit, std::optional<QString>(QStringLiteral("min")));

    const CardSpec book = CardRegistry::of(BlockType::book);
    QStringList keys;
    for (const FieldSpec& f : book.fields) keys << f.key;
    // Comparing the whole list fixes the order of the fields as well as their names. The checks by
    // index below rely on that order: 2 is status, 3 is progress.
    QCOMPARE(keys, (QStringList{"title", "author", "status", "progress", "rating", "review"}));
    QCOMPARE(book.fields[2].options.size(), 3);
    QCOMPARE(book.fields[3].unit, std::optional<QString>(QStringLiteral("%")));

    const CardSpec activity = CardRegistry::of(BlockType::activity);
    QCOMPARE(activity.fields[0].kind, FieldKind::multiSelect);
    QCOMPARE(activity.fields[0].options.size(), 8);
    // An option pairs a stored value with a label for display. Only the label follows the
    // language; the Chinese table row for this option keeps the value "friend".
    QCOMPARE(activity.fields[0].options[3], (FieldOption{"friend", "Friends"}));
    // Every card type has a spec of its own.
    for (BlockType t : kBlockTypes) QCOMPARE(CardRegistry::of(t).type, t);
  }

  // Every card's label and fields in both languages, written out independently of the registry.
  void labelsInBothLanguages_data() {
    QTest::addColumn<int>("code");
    // "label en|label zh" then one row per field: "key|kind|en|zh|unit en|unit zh|options"
    // (options "value=en/zh,..."; an empty unit is none).
    QTest::addColumn<QStringList>("expected");
    // These option lists are shared by rows below. A slash parts the two languages and a comma
    // parts the options, so an option label can contain neither. Field labels are split on the bar
    // alone, which is why "Author / Director" can hold a slash.
    const QString activity =
        "sport=Sport/运动,work=Work/工作,study=Study/学习,friend=Friends/朋友,family=Family/家庭,"
        "rest=Rest/休息,read=Reading/阅读,food=Food/美食";
    const QString status = "want=Want/想看,doing=Reading/在看,done=Finished/读完";
    QTest::newRow("record") << 0 << QStringList{"Note|记录"};
    // The trailing bars matter. This field splits into seven parts, the last three empty, and the
    // test reads parts[6] without checking the length, so a row with one bar fewer would index
    // past the end.
    QTest::newRow("countdown") << 10 << QStringList{"Countdown|倒数日", "target|2|Target date|目标日|||"};
    QTest::newRow("mood") << 11 << QStringList{"Mood|心情", "mood|5|Mood|心情|||"};
    QTest::newRow("rating") << 12 << QStringList{"Rating|评分", "rating|4|Rating|评分|||"};
    QTest::newRow("activity") << 13 << QStringList{"Activity|活动", "tags|7|Activity|活动|||" + activity};
    QTest::newRow("number") << 14
                            << QStringList{"Number|数值", "name|0|Name|名称|||", "value|1|Value|数值|||",
                                           "unit|0|Unit|单位|||"};
    QTest::newRow("checklist") << 15 << QStringList{"Checklist|清单", "items|8|Checklist|清单|||"};
    QTest::newRow("place") << 16 << QStringList{"Place|位置", "place|0|Place|地点|||"};
    QTest::newRow("book") << 17
                          << QStringList{"Books & Films|书影",
                                         "title|0|Title|名称|||",
                                         "author|0|Author / Director|作者 / 导演|||",
                                         "status|6|Status|状态|||" + status,
                                         "progress|1|Progress|进度|%|%|",
                                         "rating|4|Rating|评分|||",
                                         "review|0|Review|短评|||"};
    QTest::newRow("quote") << 18 << QStringList{"Quote|引用", "source|0|Source|出处|||"};
    QTest::newRow("prompt") << 19 << QStringList{"Prompt|提问"};
    QTest::newRow("focus") << 20
                           << QStringList{"Focus|专注", "minutes|1|Focus length|专注时长|min|分钟|",
                                          "label|0|What are you doing|在做什么|||"};
    QTest::newRow("repost") << 21 << QStringList{"Repost|转发"};
    QTest::newRow("collection") << 22 << QStringList{"Collection|合辑"};
    QTest::newRow("link") << 23 << QStringList{"Link|链接", "url|0|Link|链接|||", "title|0|Title|标题|||"};
    QTest::newRow("vote") << 24 << QStringList{"Vote|投票"};
    QTest::newRow("footprint") << 25 << QStringList{"AI footprint|AI 足迹"};
  }
  // Turns the actual spec and the expected row into the same flat text, once per language, then
  // compares the two lists.
  void labelsInBothLanguages() {
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    // zh serves as a flag and as an offset: it picks part 0 or 1 of a card label, part 2 or 3 for
    // a field label, part 4 or 5 for a unit, and the side of the slash in an option.
    for (int zh = 0; zh < 2; ++zh) {
      setGlobalL10n(lookupAppLocalizations(zh ? QStringLiteral("zh") : QStringLiteral("en")));
      // The spec is fetched after the language is set, since its labels are plain text resolved
      // when of() is called.
      const CardSpec spec = CardRegistry::of(blocktype::fromCode(code));
      QStringList got{spec.label};
      for (const FieldSpec& f : spec.fields) {
        QStringList options;
        for (const FieldOption& o : f.options) options << o.value + "=" + o.label;
        // The kind is written as its number, so reordering the FieldKind values fails here. A
        // missing unit becomes empty text, which means this comparison can't tell no unit from an
        // empty one.
        got << QStringList{f.key, QString::number(int(f.kind)), f.label, f.unit.value_or(QString()),
                           options.join(u',')}
                   .join(u'|');
      }
      QStringList want;
      for (qsizetype i = 0; i < expected.size(); ++i) {
        const QStringList parts = expected[i].split(u'|');
        if (i == 0) {
          want << parts[zh];
          continue;
        }
        QStringList options;
        // Skipping empty parts makes an empty options column yield no options. A plain split would
        // give one empty entry and produce a stray "=".
        for (const QString& o : parts[6].split(u',', Qt::SkipEmptyParts)) {
          const QString value = o.section(u'=', 0, 0);
          // For "friend=Friends/朋友" the English pass gives "friend=Friends" and the Chinese pass
          // "friend=朋友".
          options << value + "=" + o.section(u'=', 1).split(u'/')[zh];
        }
        // The row "minutes|1|Focus length|专注时长|min|分钟|" becomes "minutes|1|Focus length|min|" in
        // English and "minutes|1|专注时长|分钟|" in Chinese.
        want << QStringList{parts[0], parts[1], parts[2 + zh], parts[4 + zh], options.join(u',')}.join(u'|');
      }
      QCOMPARE(got, want);
    }
  }

  // Switches the language there and back within one test. Specs cached at first use would pass in
  // the first language and fail after the switch.
  void registryFollowsLanguageAtEachCall() {
    QCOMPARE(CardRegistry::of(BlockType::book).label, QStringLiteral("Books & Films"));
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    const CardSpec zh = CardRegistry::of(BlockType::focus);
    QCOMPARE(zh.label, QStringLiteral("专注"));
    QCOMPARE(zh.fields[0].unit, std::optional<QString>(QStringLiteral("分钟")));
    QCOMPARE(CardRegistry::of(BlockType::book).fields[3].unit, std::optional<QString>(QStringLiteral("%")));
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    QCOMPARE(CardRegistry::of(BlockType::focus).label, QStringLiteral("Focus"));
  }

  // blockName is not the registry label: codes 0 and 25 are labelled "Note" and "AI footprint"
  // there but both are named "Card" here, the same word an unknown code gets.
  void names_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("plain") << 0 << "Card"
                           << "卡片";
    QTest::newRow("footprint") << 25 << "Card"
                               << "卡片";
    QTest::newRow("place") << 16 << "Place"
                           << "位置";
    QTest::newRow("vote") << 24 << "Vote"
                          << "投票";
    QTest::newRow("unknown") << 99 << "Card"
                             << "卡片";
  }
  void names() {
    QFETCH(int, code);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QCOMPARE(blockName(code), english);
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(blockName(code), chinese);
  }

  void summary_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<Json>("data");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // Each row gives one block's data and its expected summary in both languages. The data goes
    // through js(), so it is written with single quotes.
    auto row = [](const char* name, int code, const char* data, const char* en, const char* zh) {
      QTest::newRow(name) << code << js(data) << QString::fromUtf8(en) << QString::fromUtf8(zh);
    };
    row("countdown as stored", 10, "{'target':'2025-03-01T00:00:00.000'}", "2025-03-01T00:00:00.000",
        "2025-03-01T00:00:00.000");
    row("number full", 14, "{'name':'Run','value':5,'unit':'km'}", "Run 5km", "Run 5km");
    row("number name only", 14, "{'name':'Run'}", "Run", "Run");
    row("number value only", 14, "{'value':5}", "5", "5");
    // The name is trimmed and followed by one blank, while value and unit are joined without one.
    // A missing part leaves no stray separator, as the two rows above show.
    row("number fractional", 14, "{'name':' Run ','value':2.5,'unit':'km'}", "Run 2.5km", "Run 2.5km");
    // The shortest text that reads back as the number, never its 17-digit form.
    row("number 1.1", 14, "{'name':'Run','value':1.1,'unit':'km'}", "Run 1.1km", "Run 1.1km");
    row("number 0.3", 14, "{'value':0.3}", "0.3", "0.3");
    row("number 1e-7", 14, "{'value':1e-7}", "1e-07", "1e-07");
    // A number stored as text isn't converted: the rating '4' gives no summary. A fraction is cut,
    // not rounded, so 4.6 below reads as 4 stars rather than 5.
    row("rating as text", 12, "{'rating':'4'}", "", "");
    row("rating fractional", 12, "{'rating':4.6}", "4 stars", "4 星");
    row("checklist empty", 15, "{'items':[]}", "", "");
    // Items must be a list. A map with one member isn't counted as one item, and an empty list
    // says nothing rather than "0 items".
    row("checklist map", 15, "{'items':{'a':1}}", "", "");
    row("checklist two", 15, "{'items':[{'text':'a','done':true},{'text':'b','done':false}]}", "2 items",
        "2 项");
    row("place", 16, "{'place':'  Hangzhou '}", "Hangzhou", "Hangzhou");
    row("book status only", 17, "{'status':'doing'}", "Reading", "在看");
    // An unknown status is dropped together with its separator, so the title stands alone.
    row("book odd status", 17, "{'title':'Dune','status':'lost'}", "Dune", "Dune");
    row("book both", 17, "{'title':'Dune','status':'done'}", "Dune · Finished", "Dune · 读完");
    row("quote", 18, "{'source':'Seneca'}", "Seneca", "Seneca");
    row("focus label only", 20, "{'label':'Reading'}", "Reading", "Reading");
    row("focus minutes only", 20, "{'minutes':25}", "25 min", "25 分钟");
    // Minutes of the wrong type are passed over and the label is still used; one bad field doesn't
    // empty the summary.
    row("focus minutes as text", 20, "{'minutes':'25','label':'x'}", "x", "x");
    row("collection", 22, "{'name':'Trips'}", "Trips", "Trips");
    // A title of blanks counts as missing, so the address takes its place, trimmed as well.
    row("link blank title", 23, "{'title':'  ','url':' https://a.example/ '}", "https://a.example/",
        "https://a.example/");
    row("link title", 23, "{'title':'Read me','url':'https://a.example/'}", "Read me", "Read me");
    row("vote", 24, "{'question':'Lunch?'}", "Lunch?", "Lunch?");
    row("vote without question", 24, "{'options':[{'key':'a'}]}", "", "");
    // Some types give no summary even when their data is filled in. From here on an empty result
    // is expected: by type, for an unknown code, and for data that is not an object.
    row("mood says nothing", 11, "{'mood':3}", "", "");
    row("footprint says nothing", 25, "{'source':'x'}", "", "");
    row("unknown code", 99, "{'place':'x'}", "", "");
    row("not a map", 16, "[1,2]", "", "");
  }
  void summary() {
    QFETCH(int, code);
    QFETCH(Json, data);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QCOMPARE(blockSummary(code, data), english);
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(blockSummary(code, data), chinese);
  }

  void matterKinds() {
    // Unknown kinds, negative ones included, fall back to code 0 and take its name too.
    QCOMPARE(MatterKindRegistry::of(9).code, 0);
    QCOMPARE(MatterKindRegistry::of(-1).code, 0);
    QCOMPARE(matterKindName(9), QStringLiteral("Get it done together"));

    // Kind 4 still resolves for records that carry it but isn't offered for new ones, which is why
    // the pickable list below ends at 3.
    const MatterKindSpec learn = MatterKindRegistry::of(4);
    QCOMPARE(learn.status, MatterStatus::streak);
    QVERIFY(!learn.pickable);
    QCOMPARE(learn.shortName(), QStringLiteral("Learn"));
    QCOMPARE(learn.contributeVerb(), QStringLiteral("Log what you learned"));

    QList<int> pickable;
    for (const MatterKindSpec& k : MatterKindRegistry::pickable()) pickable << k.code;
    QCOMPARE(pickable, (QList<int>{0, 1, 2, 3}));

    // The spec is fetched once, in English, and still answers in Chinese after the switch, because
    // its texts are functions that look up the language when called. CardSpec differs: its label
    // is a stored value.
    const MatterKindSpec vote = MatterKindRegistry::of(2);
    QCOMPARE(vote.joinVerb(), QStringLiteral("Vote"));
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("zh")));
    QCOMPARE(vote.joinVerb(), QStringLiteral("投一票"));
    QCOMPARE(vote.togetherWord(), QStringLiteral("定"));
    QCOMPARE(MatterKindRegistry::of(3).name(), QStringLiteral("一起专注"));
  }

  void matterDeadlines_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("days");  // -1: none
    QTest::newRow("progress") << 0 << 7;
    QTest::newRow("streak") << 1 << 21;
    QTest::newRow("vote") << 2 << 3;
    QTest::newRow("presence") << 3 << -1;
    QTest::newRow("learn") << 4 << -1;
  }
  void matterDeadlines() {
    QFETCH(int, code);
    QFETCH(int, days);
    // The date is close to the year's end so that the day counts cross it: 3 days give 2 January
    // 2027, 7 give 6 January and 21 give 20 January.
    const QDateTime now(QDate(2026, 12, 30), QTime(9, 15), Qt::LocalTime);
    const std::optional<QDateTime> deadline = MatterKindRegistry::of(code).defaultDeadline(now);
    // Kinds without a default must return an empty optional. The early return keeps the checks
    // below from dereferencing it.
    if (days < 0) {
      QVERIFY(!deadline);
      return;
    }
    QVERIFY(deadline);
    QCOMPARE(deadline->date(), now.date().addDays(days));  // also across the year's end
    // The deadline is the last second of the local day, whatever the time of day in now, here
    // 9:15.
    QCOMPARE(deadline->time(), QTime(23, 59, 59));
  }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"
