/*
 * Turns a record's block data into read-only rows for its card. fields finds the card by the
 * record's code and passes each field specification with its stored value to view, which fills the
 * parts of the row that suit the field's kind. Missing or unreadable values never fail: they end
 * as a dash, an empty text, level 0 or a hidden checklist.
 */
#include "card_renderer.h"

#include "blocks/card_registry.h"
#include "features/editor/domain/content_info.h"
#include "l10n/app_localizations.h"
#include "shared/util/time_util.h"

#include <QStringList>

namespace quarn {

namespace {

const QString kDash = QStringLiteral("—");

// A value that matches no option is shown as stored, so it stays visible.
QString optionLabel(const FieldSpec& spec, const QString& value) {
  for (const FieldOption& o : spec.options)
    if (o.value == value) return o.label;
  return value;
}

// Empty when no date can be read, which lets the caller choose between a dash and "?".
QString dateText(const Json& value) {
  const std::optional<QDateTime> d = BlockValue::date(value);
  return d ? TimeUtil::formatTimestamp(*d) : QString();
}

// Returns a reference, so a missing key needs a null value that outlives the call, hence the
// static. Otherwise the reference points into map and lasts no longer than it does.
const Json& member(const Json& map, const char* key) {
  static const Json none;
  const Json* v = jsonread::find(map, key);
  return v ? *v : none;
}

}  // namespace

QString CardRenderer::moodWord(int value) {
  switch (value) {
    case 1:
      return tr2(QStringLiteral("Terrible"), QStringLiteral("很糟"));
    case 2:
      return tr2(QStringLiteral("Poor"), QStringLiteral("不佳"));
    case 3:
      return tr2(QStringLiteral("Okay"), QStringLiteral("一般"));
    case 4:
      return tr2(QStringLiteral("Good"), QStringLiteral("还不错"));
    case 5:
      return tr2(QStringLiteral("Great"), QStringLiteral("很好"));
    default:
      return {};
  }
}

FieldRowData CardRenderer::view(const FieldSpec& spec, const Json& value, bool toggleable) {
  FieldRowData row;
  row.key = spec.key;
  row.kind = spec.kind;
  row.label = spec.label;
  switch (spec.kind) {
    case FieldKind::text:
      row.valueText = BlockValue::text(value);
      break;
    case FieldKind::number: {
      const std::optional<double> n = BlockValue::number(value);
      // The unit follows without a space: 40 with "%" gives "40%".
      row.valueText = n ? BlockValue::numberText(*n) + spec.unit.value_or(QString()) : kDash;
      break;
    }
    case FieldKind::date: {
      const QString d = dateText(value);
      row.valueText = d.isEmpty() ? kDash : d;
      break;
    }
    case FieldKind::dateRange: {
      const QString from = value.is_object() ? dateText(member(value, "from")) : QString();
      const QString to = value.is_object() ? dateText(member(value, "to")) : QString();
      // One readable end is enough for a range; the other shows as "?", as in "? ~ " followed by
      // the end date. Only with both missing does the dash appear.
      if (from.isEmpty() && to.isEmpty()) {
        row.valueText = kDash;
      } else {
        const QString unknown = QStringLiteral("?");
        row.valueText =
            (from.isEmpty() ? unknown : from) + QStringLiteral(" ~ ") + (to.isEmpty() ? unknown : to);
      }
      break;
    }
    case FieldKind::rating:
    case FieldKind::mood:
      row.level = BlockValue::roundedClamped(value, 0, 5);
      break;
    case FieldKind::select: {
      const QString t = BlockValue::text(value);
      row.valueText = t.isEmpty() ? kDash : optionLabel(spec, t);
      row.chip = !t.isEmpty();
      break;
    }
    case FieldKind::multiSelect: {
      QStringList labels;
      if (value.is_array())
        for (const Json& entry : value) labels << optionLabel(spec, BlockValue::text(entry));
      row.valueText = labels.isEmpty() ? kDash : labels.join(QStringLiteral(" · "));
      break;
    }
    case FieldKind::check: {
      row.items = CheckItem::parseList(value);
      row.shown = !row.items.isEmpty();
      int done = 0;
      // The count covers ticked against all entries: one of three done reads "1 / 3".
      for (const CheckItem& item : row.items) done += item.done ? 1 : 0;
      row.checkCount = QString::number(done) + QStringLiteral(" / ") + QString::number(row.items.size());
      row.tappable = toggleable;
      break;
    }
  }
  return row;
}

std::optional<QList<FieldRowData>> CardRenderer::fields(const ContentInfo& record, bool toggleable) {
  // An unknown code becomes the plain record, which has no fields, and so ends in none below.
  const CardSpec spec = CardRegistry::of(blocktype::fromCode(record.blockType));
  if (spec.fields.isEmpty()) return std::nullopt;
  QList<FieldRowData> rows;
  for (const FieldSpec& field : spec.fields)
    rows << view(field, member(record.blockData, field.key.toUtf8().constData()), toggleable);
  return rows;
}

}  // namespace quarn
