// Block types, card specifications, card texts and matter kinds.
#include "blocks/block_texts.h"
#include "blocks/card_registry.h"
#include "features/editor/domain/matter_kind.h"
#include "l10n/app_localizations.h"

#include <QtTest>

using namespace quarn;
using Json = nlohmann::ordered_json;

Q_DECLARE_METATYPE(Json)

namespace {
// JSON written with single quotes (moc cannot read raw string literals).
Json js(const char* text) {
  return Json::parse(QByteArray(text).replace('\'', '"').toStdString());
}
}  // namespace

class TestCards : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void init() { setGlobalL10n(lookupAppLocalizations(QStringLiteral("en"))); }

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

  void orderAndPositions() {
    QCOMPARE(kBlockTypes.size(), 17u);
    QCOMPARE(blocktype::position(BlockType::focus), 11);
    QCOMPARE(blocktype::position(BlockType::aiFootprint), 16);
    for (int p = 1; p < 17; ++p) QCOMPARE(blocktype::code(kBlockTypes[p]), 9 + p);
  }

  void registryShapes() {
    const QList<CardSpec> all = CardRegistry::all();
    QCOMPARE(all.size(), 17);
    QCOMPARE(all.last().type, BlockType::focus);  // focus comes last in the palette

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
    QCOMPARE(keys, (QStringList{"title", "author", "status", "progress", "rating", "review"}));
    QCOMPARE(book.fields[2].options.size(), 3);
    QCOMPARE(book.fields[3].unit, std::optional<QString>(QStringLiteral("%")));

    const CardSpec activity = CardRegistry::of(BlockType::activity);
    QCOMPARE(activity.fields[0].kind, FieldKind::multiSelect);
    QCOMPARE(activity.fields[0].options.size(), 8);
    QCOMPARE(activity.fields[0].options[3], (FieldOption{"friend", "Friends"}));
    // Every card type has a spec of its own.
    for (BlockType t : kBlockTypes) QCOMPARE(CardRegistry::of(t).type, t);
  }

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
    auto row = [](const char* name, int code, const char* data, const char* en, const char* zh) {
      QTest::newRow(name) << code << js(data) << QString::fromUtf8(en) << QString::fromUtf8(zh);
    };
    row("countdown as stored", 10, "{'target':'2025-03-01T00:00:00.000'}", "2025-03-01T00:00:00.000",
        "2025-03-01T00:00:00.000");
    row("number full", 14, "{'name':'Run','value':5,'unit':'km'}", "Run 5km", "Run 5km");
    row("number name only", 14, "{'name':'Run'}", "Run", "Run");
    row("number value only", 14, "{'value':5}", "5", "5");
    row("number fractional", 14, "{'name':' Run ','value':2.5,'unit':'km'}", "Run 2.5km", "Run 2.5km");
    row("rating as text", 12, "{'rating':'4'}", "", "");
    row("rating fractional", 12, "{'rating':4.6}", "4 stars", "4 星");
    row("checklist empty", 15, "{'items':[]}", "", "");
    row("checklist map", 15, "{'items':{'a':1}}", "", "");
    row("checklist two", 15, "{'items':[{'text':'a','done':true},{'text':'b','done':false}]}", "2 items",
        "2 项");
    row("place", 16, "{'place':'  Hangzhou '}", "Hangzhou", "Hangzhou");
    row("book status only", 17, "{'status':'doing'}", "Reading", "在看");
    row("book odd status", 17, "{'title':'Dune','status':'lost'}", "Dune", "Dune");
    row("book both", 17, "{'title':'Dune','status':'done'}", "Dune · Finished", "Dune · 读完");
    row("quote", 18, "{'source':'Seneca'}", "Seneca", "Seneca");
    row("focus label only", 20, "{'label':'Reading'}", "Reading", "Reading");
    row("focus minutes only", 20, "{'minutes':25}", "25 min", "25 分钟");
    row("focus minutes as text", 20, "{'minutes':'25','label':'x'}", "x", "x");
    row("collection", 22, "{'name':'Trips'}", "Trips", "Trips");
    row("link blank title", 23, "{'title':'  ','url':' https://a.example/ '}", "https://a.example/",
        "https://a.example/");
    row("link title", 23, "{'title':'Read me','url':'https://a.example/'}", "Read me", "Read me");
    row("vote", 24, "{'question':'Lunch?'}", "Lunch?", "Lunch?");
    row("vote without question", 24, "{'options':[{'key':'a'}]}", "", "");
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
    QCOMPARE(MatterKindRegistry::of(9).code, 0);
    QCOMPARE(MatterKindRegistry::of(-1).code, 0);
    QCOMPARE(matterKindName(9), QStringLiteral("Get it done together"));

    const MatterKindSpec learn = MatterKindRegistry::of(4);
    QCOMPARE(learn.status, MatterStatus::streak);
    QVERIFY(!learn.pickable);
    QCOMPARE(learn.shortName(), QStringLiteral("Learn"));
    QCOMPARE(learn.contributeVerb(), QStringLiteral("Log what you learned"));

    QList<int> pickable;
    for (const MatterKindSpec& k : MatterKindRegistry::pickable()) pickable << k.code;
    QCOMPARE(pickable, (QList<int>{0, 1, 2, 3}));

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
    const QDateTime now(QDate(2026, 12, 30), QTime(9, 15), Qt::LocalTime);
    const std::optional<QDateTime> deadline = MatterKindRegistry::of(code).defaultDeadline(now);
    if (days < 0) {
      QVERIFY(!deadline);
      return;
    }
    QVERIFY(deadline);
    QCOMPARE(deadline->date(), now.date().addDays(days));  // also across the year's end
    QCOMPARE(deadline->time(), QTime(23, 59, 59));
  }
};

QTEST_GUILESS_MAIN(TestCards)
#include "tst_cards.moc"
