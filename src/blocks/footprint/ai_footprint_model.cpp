/*
 * Turns a record's block data into list rows and header and footer texts. Setting a record and a
 * change of language both end in rebuild(), which builds the card anew, hands its blocks to the
 * keyed base class and stores the rest. The single changed() signal comes last, so its listeners
 * read rows and texts of the same build.
 */
#include "ai_footprint_model.h"

#include "features/editor/domain/content_info.h"
#include "l10n/l10n_bridge.h"

namespace quarn {

AiFootprintModel::AiFootprintModel(QObject* parent) : KeyedListModel<AiFootprintCard::Block>(parent) {
  connect(L10nBridge::instance(), &L10nBridge::changed, this, &AiFootprintModel::rebuild);
}

void AiFootprintModel::setRecord(const QVariant& record) {
  _record = record;
  rebuild();
}

void AiFootprintModel::rebuild() {
  // A variant that holds no ContentInfo yields a default-constructed one here.
  AiFootprintCard next = AiFootprintCard::build(_record.value<ContentInfo>().blockData);
  const QList<AiFootprintCard::Block> blocks = next.blocks;
  next.blocks.clear();
  _card = next;
  sync(blocks);
  Q_EMIT changed();
}

QVariant AiFootprintModel::roleData(const AiFootprintCard::Block& b, int role) const {
  switch (role) {
    case Qt::DisplayRole:
    case ProjectRole:
      return b.project;
    case DurationRole:
      return b.duration;
    case LinesRole:
      return b.lines;
    case CommitLinesRole:
      return b.commitLines;
    case FilesLineRole:
      return b.filesLine;
    default:
      return {};
  }
}

QHash<int, QByteArray> AiFootprintModel::roleNames() const {
  return {{ProjectRole, "project"},
          {DurationRole, "duration"},
          {LinesRole, "lines"},
          {CommitLinesRole, "commitLines"},
          {FilesLineRole, "filesLine"}};
}

}  // namespace quarn
