#pragma once

#include "publish_state.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

namespace quarn {

// The draft's attached media as rows keyed by file id, changed in place when the draft changes.
class DraftMediaModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Read through PublishController.media")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
 public:
  enum Role {
    FileIdRole = Qt::UserRole + 1,
    UrlRole,      // local path or web address, as stored in the draft
    SourceRole,   // what an image element loads: "file://..." for a local file, else the address
    IsLocalRole,  // a picked file not yet stored
    IsVideoRole,
  };

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Brings the rows in line with `media`: rows of vanished ids are removed, new ids inserted,
  // moved ids moved and changed urls announced, without a reset.
  void sync(const PublishAVSetting& media);

 Q_SIGNALS:
  void countChanged();

 private:
  QList<UploadedFile> _rows;
  bool _video = false;
};

}  // namespace quarn
