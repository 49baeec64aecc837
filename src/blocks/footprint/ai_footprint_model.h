#pragma once

#include "ai_footprint_card.h"
#include "shared/models/keyed_list_model.h"

#include <QtQml/qqmlregistration.h>
#include <QVariant>

namespace quarn {

// The project blocks of a footprint card, keyed by project, with the header and footer lines.
// The record is a ContentInfo in a QVariant; the texts are rebuilt on a change of language.
class AiFootprintModel : public KeyedListModel<AiFootprintCard::Block> {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY changed)
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(QString header READ header NOTIFY changed)
  Q_PROPERTY(QString footer READ footer NOTIFY changed)
 public:
  enum Role { ProjectRole = Qt::UserRole + 1, DurationRole, LinesRole, CommitLinesRole, FilesLineRole };

  explicit AiFootprintModel(QObject* parent = nullptr);

  QVariant record() const { return _record; }
  void setRecord(const QVariant& record);
  bool shown() const { return !_card.empty; }
  QString header() const { return _card.header; }
  QString footer() const { return _card.footer; }

  QHash<int, QByteArray> roleNames() const override;

  void rebuild();

 Q_SIGNALS:
  void changed();

 protected:
  QString keyOf(const AiFootprintCard::Block& block) const override { return block.project; }
  QVariant roleData(const AiFootprintCard::Block& block, int role) const override;

 private:
  QVariant _record;
  AiFootprintCard _card;  // the header and footer lines; the blocks are the rows
};

}  // namespace quarn
