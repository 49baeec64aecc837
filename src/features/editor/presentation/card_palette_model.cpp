/*
 * Builds the card picker's rows, each group title followed by its cards, and passes the user's
 * choice on. refresh collects the space, platform and publish state, offered turns the conditions
 * into rows, and PaletteRowModel takes those rows and marks the chosen one. The choice itself
 * lives in the publish controller: choose writes it there and refresh reads it back. Row keys such
 * as "card:3" and "group:log" identify the rows.
 */
#include "card_palette_model.h"

#include "blocks/block_type.h"
#include "blocks/card_registry.h"
#include "core/bridge/ai_footprint_scanner.h"
#include "core/state/root_scope.h"
#include "features/records/record_view_rules.h"
#include "features/team/cards_disabled.h"
#include "features/team/team.h"
#include "l10n/app_localizations.h"
#include "publish_controller.h"

namespace quarn {

namespace {

// `name` is the fixed id used in row keys and in the title and group fields of a row; the two
// display texts are found through it.
struct Group {
  const char* name;
  const char* english;
  const char* chinese;
  QList<BlockType> types;
};

// The order here is the order on screen. BlockType::record is absent because choose treats it as
// having no card.
const QList<Group>& groups() {
  static const QList<Group> list{
      {"log",
       "Log it",
       "记一笔",
       {BlockType::mood, BlockType::rating, BlockType::number, BlockType::activity, BlockType::checklist,
        BlockType::place, BlockType::focus, BlockType::countdown}},
      {"content", "Content", "内容", {BlockType::book, BlockType::quote, BlockType::link, BlockType::prompt}},
      {"pocket", "Pocket", "随附", {BlockType::aiFootprint}},
  };
  return list;
}

}  // namespace

QHash<int, QByteArray> PaletteRowModel::roleNames() const {
  return {{KeyRole, "key"},     {IsTitleRole, "isTitle"}, {TitleRole, "title"},   {CodeRole, "code"},
          {LabelRole, "label"}, {IconRole, "glyph"},      {ChosenRole, "chosen"}, {GroupRole, "group"}};
}

QVariant PaletteRowModel::roleData(const PaletteRow& row, int role) const {
  switch (role) {
    case KeyRole:
      return row.key;
    case IsTitleRole:
      return row.isTitle;
    case TitleRole:
      // row.title holds the group id, and the words are picked at each read. A card row has an
      // empty title, matches no group and gets an empty text.
      for (const Group& g : groups())
        if (row.title == QLatin1String(g.name))
          return tr2(QString::fromUtf8(g.english), QString::fromUtf8(g.chinese));
      return QString();
    case CodeRole:
      return row.code;
    case LabelRole:
      return row.isTitle ? QString() : CardRegistry::of(BlockType(row.code)).label;
    case IconRole:
      return row.isTitle ? QString() : recordview::cardTypeIcon(BlockType(row.code));
    case ChosenRole:
      // Title rows carry code 0, which is also the type for no card, so without the isTitle test
      // they would show as chosen whenever no card is.
      return !row.isTitle && row.code == _chosen;
    case GroupRole:
      return row.group;
  }
  return {};
}

void PaletteRowModel::setChosen(int code) {
  if (code == _chosen) return;
  // The old row has to be found before _chosen is overwritten.
  const int before = rowOf(QStringLiteral("card:%1").arg(_chosen));
  _chosen = code;
  const int after = rowOf(QStringLiteral("card:%1").arg(code));
  // Only the two affected rows are announced. A code without a row, such as 0 or a card switched
  // off in the space, is still stored but signals nothing.
  for (int row : {before, after})
    if (row >= 0) Q_EMIT dataChanged(index(row), index(row), {ChosenRole});
}

CardPaletteModel::CardPaletteModel(QObject* parent)
    : ComposeViewModel(parent), _rows(new PaletteRowModel(this)) {}

CardPaletteModel::CardPaletteModel(RootScope& scope, QObject* parent)
    : ComposeViewModel(parent), _rows(new PaletteRowModel(this)) {
  bind(scope);
}

// Outside a space view no card is switched off, and the footprint card depends on
// sessionsAvailable alone. In a space view whose team is not loaded, the ordinary cards are all
// offered and the footprint card is held back.
QList<PaletteRow> CardPaletteModel::offered(const Offer& offer) {
  QSet<int> off;
  bool footprintAllowed = !offer.spaceView;
  if (offer.spaceView) {
    footprintAllowed = false;
    if (offer.hasSpaceId && offer.team) {
      off = parseCardsDisabled(offer.team->cardsDisabled);
      footprintAllowed = offer.team->aiFootprintEnabled;
    }
  }
  QList<PaletteRow> rows;
  for (const Group& g : groups()) {
    const bool pocket = QLatin1String(g.name) == QLatin1String("pocket");
    if (pocket && !(footprintAllowed && offer.sessionsAvailable)) continue;
    QList<PaletteRow> cells;
    for (BlockType t : g.types) {
      const int code = int(t);
      if (off.contains(code)) continue;
      cells.append({QStringLiteral("card:%1").arg(code), false, {}, code, QString::fromLatin1(g.name)});
    }
    // A group whose cards are all switched off loses its title row too.
    if (cells.isEmpty()) continue;
    rows.append({QStringLiteral("group:") + QLatin1String(g.name), true, QString::fromLatin1(g.name), 0,
                 QString::fromLatin1(g.name)});
    rows.append(cells);
  }
  return rows;
}

// An unbound model counts as having no card chosen.
bool CardPaletteModel::noCardChosen() const {
  return !scope() || publishProvider(*scope()).state().blockSetting.type == 0;
}

void CardPaletteModel::refresh() {
  if (!scope()) return;
  Offer offer;
  offer.spaceView = isTeam();
  offer.hasSpaceId = !spaceId().isEmpty();
  offer.team = loadedTeam();
  offer.sessionsAvailable = AiFootprintScanner::available(scope()->platform().env);
  // The rows are synced first because setChosen looks up the positions of the old and new cards in
  // the current list.
  _rows->sync(offered(offer));
  _rows->setChosen(publishProvider(*scope()).state().blockSetting.type);
  _rows->relabel();
}

void CardPaletteModel::choose(int code) {
  if (!scope()) return;
  // Picking the plain record type clears the block, the same result as chooseNone.
  if (code == int(BlockType::record))
    publishProvider(*scope()).clearBlock();
  else
    publishProvider(*scope()).setBlockType(code);
}

void CardPaletteModel::chooseNone() {
  if (scope()) publishProvider(*scope()).clearBlock();
}

}  // namespace quarn
