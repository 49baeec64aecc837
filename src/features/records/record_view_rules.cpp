/*
 * Derives from one ContentInfo what a record shows: pills, card, media, time and one-line preview.
 * bodySteps() ties the rules together by asking isGoal(), privacyChipShown(), cardView() and
 * media() which parts have something to show; cardView() in turn relies on linkRow(). Nothing is
 * remembered between calls, so a result depends on the arguments, the local time zone and, for
 * texts, the active language.
 */
#include "record_view_rules.h"

#include "blocks/block_texts.h"
#include "blocks/card_registry.h"
#include "blocks/fields/block_value.h"
#include "blocks/fields/card_renderer.h"
#include "features/editor/domain/content_info.h"
#include "l10n/app_localizations.h"

#include <QRegularExpression>

namespace quarn::recordview {

bool isGoal(const ContentInfo& record) {
  return record.recordType == 2 || (record.okrFrom && record.okrTo);
}

// The end is turned to local time before its day is taken: 2 March 20:00 UTC reads 3/3 at UTC+8. A
// type 2 record may lack an end, hence the check.
std::optional<QString> goalChipText(const ContentInfo& record) {
  if (!isGoal(record)) return std::nullopt;
  if (!record.okrTo) return tr2(QStringLiteral("Goal"), QStringLiteral("目标"));
  const QDate day = record.okrTo->toLocalTime().date();
  return tr2(QStringLiteral("Goal · until %1/%2"), QStringLiteral("目标 · 到%1月%2日"))
      .arg(day.month())
      .arg(day.day());
}

bool privacyChipShown(const ContentInfo& record) {
  return record.permissions == 2;
}

std::optional<QString> cardSummaryText(const ContentInfo& record) {
  if (record.blockType == 0) return std::nullopt;
  const QString name = blockName(record.blockType);
  const QString summary = blockSummary(record.blockType, record.blockData);
  return summary.isEmpty() ? name : name + QStringLiteral(" · ") + summary;
}

QString cardTypeIcon(BlockType type) {
  switch (type) {
    case BlockType::record:
      return QStringLiteral("note");
    case BlockType::countdown:
      return QStringLiteral("countdown");
    case BlockType::mood:
      return QStringLiteral("mood");
    case BlockType::rating:
      return QStringLiteral("rating");
    case BlockType::activity:
      return QStringLiteral("tag");
    case BlockType::number:
      return QStringLiteral("show-chart");
    case BlockType::checklist:
      return QStringLiteral("checklist");
    case BlockType::place:
      return QStringLiteral("location");
    case BlockType::book:
      return QStringLiteral("book");
    case BlockType::quote:
      return QStringLiteral("quote");
    case BlockType::prompt:
      return QStringLiteral("prompt");
    case BlockType::focus:
      return QStringLiteral("timer");
    case BlockType::repost:
      return QStringLiteral("repost");
    case BlockType::collection:
      return QStringLiteral("collection");
    case BlockType::link:
      return QStringLiteral("link");
    case BlockType::vote:
      return QStringLiteral("bar-chart");
    case BlockType::aiFootprint:
      return QStringLiteral("sparkle");
  }
  // The switch has no default, so a compiler can warn about a card type without a case; other
  // values get the note glyph.
  return QStringLiteral("note");
}

QString whenText(const QDateTime& time, const QDateTime& now) {
  // Both times are compared as local dates, since one instant can fall on different days in UTC
  // and locally. Month and day are not padded: 2 March 09:05 seen a day later gives 3.2 09:05.
  const QDateTime local = time.toLocalTime();
  const QString hm = local.toString(QStringLiteral("HH:mm"));
  if (local.date() == now.toLocalTime().date()) return hm;
  return QStringLiteral("%1.%2 ").arg(local.date().month()).arg(local.date().day()) + hm;
}

std::optional<LinkRow> linkRow(const ContentInfo& record) {
  if (record.blockType != blocktype::code(BlockType::link)) return std::nullopt;
  static const Json none;
  const Json* urlValue = jsonread::find(record.blockData, "url");
  const QString url = BlockValue::text(urlValue ? *urlValue : none);
  if (url.isEmpty()) return std::nullopt;
  const Json* titleValue = jsonread::find(record.blockData, "title");
  const QString title = BlockValue::text(titleValue ? *titleValue : none);
  if (!title.isEmpty()) return LinkRow{title, url};
  // Captures what follows the scheme up to the first slash, so a port stays in. A url with another
  // scheme, or an upper-case one, is shown whole.
  static const QRegularExpression host(QStringLiteral("^https?://([^/]+)"));
  const QRegularExpressionMatch m = host.match(url);
  return LinkRow{m.hasMatch() ? m.captured(1) : url, url};
}

Media media(const ContentInfo& record) {
  Media m;
  if (record.files.isEmpty()) return m;
  if (record.fileType == 4) {
    m.kind = Media::Kind::voice;
    return m;
  }
  if (record.fileType == 3) {
    // The first file named videoFrame with both domain and base path set stands for the video as a
    // grid of one picture. Without one the kind is video and urls stays empty.
    for (const FileInfo& f : record.files) {
      if (f.fileName == QLatin1String("videoFrame") && !f.domain.isEmpty() && !f.basePath.isEmpty()) {
        m.kind = Media::Kind::grid;
        m.urls << f.url();
        return m;
      }
    }
    m.kind = Media::Kind::video;
    return m;
  }
  m.kind = Media::Kind::grid;
  for (const FileInfo& f : record.files) m.urls << f.url();
  return m;
}

// The order of the tests decides. A vote gives none because bodySteps() lists it as its own step.
// A link card without a url falls through to its fields or the summary pill.
CardView cardView(const ContentInfo& record) {
  const BlockType type = blocktype::fromCode(record.blockType);
  if (record.blockType == 0 || type == BlockType::vote) return CardView::none;
  if (type == BlockType::aiFootprint) return CardView::footprint;
  if (linkRow(record)) return CardView::link;
  return CardRenderer::fields(record, false) ? CardView::fields : CardView::summary;
}

QStringList bodySteps(const ContentInfo& record) {
  QStringList steps;
  if (isGoal(record)) steps << QStringLiteral("goal");
  if (record.joinable) steps << QStringLiteral("matter");
  if (privacyChipShown(record)) steps << QStringLiteral("privacy");
  if (cardView(record) != CardView::none) steps << QStringLiteral("card");
  if (!record.content.isEmpty()) steps << QStringLiteral("text");
  if (record.blockType == blocktype::code(BlockType::vote)) steps << QStringLiteral("vote");
  if (media(record).kind != Media::Kind::none) steps << QStringLiteral("media");
  if (!record.id.isEmpty()) steps << QStringLiteral("actions");
  // Goal, privacy and actions do not count here, so a goal with an id and nothing else gives goal,
  // actions, empty.
  if (record.content.isEmpty() && record.files.isEmpty() && record.blockType == 0 && !record.joinable)
    steps << QStringLiteral("empty");
  return steps;
}

// The first source with something to say wins, so a mood card with blank text and a photo previews
// as its card label.
QString timelinePreview(const ContentInfo& record) {
  const QString text = record.content.trimmed();
  if (!text.isEmpty()) return text;
  if (record.blockType != 0)
    return QStringLiteral("[") + CardRegistry::of(blocktype::fromCode(record.blockType)).label +
           QStringLiteral("]");
  if (!record.files.isEmpty()) return tr2(QStringLiteral("[Image/Video]"), QStringLiteral("[图片/视频]"));
  return tr2(QStringLiteral("[Record]"), QStringLiteral("[记录]"));
}

}  // namespace quarn::recordview
