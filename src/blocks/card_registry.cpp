/*
 * Builds the table that says which fields each card type has, in which order and with which
 * labels, units and options. field and card are small builders; all puts the list together from
 * them and the two option lists, and of picks one entry from a newly built list. The field keys
 * double as keys into the stored block data, so the summaries, the read-only view and the edit
 * form all depend on them.
 */
#include "card_registry.h"

#include "block_texts.h"
#include "l10n/app_localizations.h"

namespace quarn {

namespace {

// unit comes before options, so a field with choices but no unit has to pass std::nullopt in
// between.
FieldSpec field(const char* key, FieldKind kind, const QString& label,
                std::optional<QString> unit = std::nullopt, QList<FieldOption> options = {}) {
  return FieldSpec{QString::fromLatin1(key), kind, label, std::move(unit), std::move(options)};
}

// Takes the label from blockTypeLabel, so a card is worded the same here as elsewhere. Leaving out
// the fields marks a card without a form, for which CardRenderer::fields gives none.
CardSpec card(BlockType type, QList<FieldSpec> fields = {}) {
  return CardSpec{type, blockTypeLabel(type), std::move(fields)};
}

}  // namespace

// The first text of each pair is stored in records, the second is only shown. Renaming a stored
// value would leave existing records with one that matches no option, and the read-only view would
// then show the raw value.
QList<FieldOption> CardRegistry::activityOptions() {
  return {
      {QStringLiteral("sport"), tr2(QStringLiteral("Sport"), QStringLiteral("运动"))},
      {QStringLiteral("work"), tr2(QStringLiteral("Work"), QStringLiteral("工作"))},
      {QStringLiteral("study"), tr2(QStringLiteral("Study"), QStringLiteral("学习"))},
      {QStringLiteral("friend"), tr2(QStringLiteral("Friends"), QStringLiteral("朋友"))},
      {QStringLiteral("family"), tr2(QStringLiteral("Family"), QStringLiteral("家庭"))},
      {QStringLiteral("rest"), tr2(QStringLiteral("Rest"), QStringLiteral("休息"))},
      {QStringLiteral("read"), tr2(QStringLiteral("Reading"), QStringLiteral("阅读"))},
      {QStringLiteral("food"), tr2(QStringLiteral("Food"), QStringLiteral("美食"))},
  };
}

// bookStatusLabel in the block texts matches these same three values. A status added only here
// could be chosen in the form but would be missing from the card's summary.
QList<FieldOption> CardRegistry::bookStatusOptions() {
  return {
      {QStringLiteral("want"), tr2(QStringLiteral("Want"), QStringLiteral("想看"))},
      {QStringLiteral("doing"), tr2(QStringLiteral("Reading"), QStringLiteral("在看"))},
      {QStringLiteral("done"), tr2(QStringLiteral("Finished"), QStringLiteral("读完"))},
  };
}

// The order differs from kBlockTypes, so blocktype::position must not be used as an index here:
// focus has position 11 there, while index 11 here is repost.
QList<CardSpec> CardRegistry::all() {
  const QString name = tr2(QStringLiteral("Name"), QStringLiteral("名称"));
  // Shared by the rating card and the rating field of the book card.
  const QString rating = tr2(QStringLiteral("Rating"), QStringLiteral("评分"));
  // The plain record has to stay first, because of returns the first entry when nothing matches.
  return {
      card(BlockType::record),
      card(BlockType::countdown,
           {field("target", FieldKind::date, tr2(QStringLiteral("Target date"), QStringLiteral("目标日")))}),
      card(BlockType::mood,
           {field("mood", FieldKind::mood, tr2(QStringLiteral("Mood"), QStringLiteral("心情")))}),
      card(BlockType::rating, {field("rating", FieldKind::rating, rating)}),
      card(BlockType::activity,
           {field("tags", FieldKind::multiSelect, tr2(QStringLiteral("Activity"), QStringLiteral("活动")),
                  std::nullopt, activityOptions())}),
      card(BlockType::number,
           {field("name", FieldKind::text, name),
            field("value", FieldKind::number, tr2(QStringLiteral("Value"), QStringLiteral("数值"))),
            field("unit", FieldKind::text, tr2(QStringLiteral("Unit"), QStringLiteral("单位")))}),
      card(BlockType::checklist,
           {field("items", FieldKind::check, tr2(QStringLiteral("Checklist"), QStringLiteral("清单")))}),
      card(BlockType::place,
           {field("place", FieldKind::text, tr2(QStringLiteral("Place"), QStringLiteral("地点")))}),
      card(BlockType::book,
           {field("title", FieldKind::text, tr2(QStringLiteral("Title"), QStringLiteral("名称"))),
            field("author", FieldKind::text,
                  tr2(QStringLiteral("Author / Director"), QStringLiteral("作者 / 导演"))),
            field("status", FieldKind::select, tr2(QStringLiteral("Status"), QStringLiteral("状态")),
                  std::nullopt, bookStatusOptions()),
            field("progress", FieldKind::number, tr2(QStringLiteral("Progress"), QStringLiteral("进度")),
                  QStringLiteral("%")),
            field("rating", FieldKind::rating, rating),
            field("review", FieldKind::text, tr2(QStringLiteral("Review"), QStringLiteral("短评")))}),
      card(BlockType::quote,
           {field("source", FieldKind::text, tr2(QStringLiteral("Source"), QStringLiteral("出处")))}),
      card(BlockType::prompt),
      card(BlockType::repost),
      card(BlockType::collection),
      card(BlockType::link,
           {field("url", FieldKind::text, tr2(QStringLiteral("Link"), QStringLiteral("链接"))),
            field("title", FieldKind::text, tr2(QStringLiteral("Title"), QStringLiteral("标题")))}),
      card(BlockType::vote),
      card(BlockType::aiFootprint),
      card(BlockType::focus, {field("minutes", FieldKind::number,
                                    tr2(QStringLiteral("Focus length"), QStringLiteral("专注时长")),
                                    tr2(QStringLiteral("min"), QStringLiteral("分钟"))),
                              field("label", FieldKind::text,
                                    tr2(QStringLiteral("What are you doing"), QStringLiteral("在做什么")))}),
  };
}

// Builds the whole list, labels included, on each call and returns a copy of one entry, so a
// caller that needs a card repeatedly does better to keep the result. As all lists each enum
// value, the fallback is reached only by a value outside the enum.
CardSpec CardRegistry::of(BlockType type) {
  const QList<CardSpec> specs = all();
  for (const CardSpec& spec : specs)
    if (spec.type == type) return spec;
  return specs.first();
}

}  // namespace quarn
