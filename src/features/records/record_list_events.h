#pragma once

#include "shared/util/json_reader.h"

#include <QObject>
#include <QString>

namespace quarn {

class RootScope;

// What the record views ask of the lists that hold the records (the space feed, the own wall):
// a record's card data or appreciation changed in place, a space's feed should reload, the
// wall should refresh. The list holders connect to these; nothing here knows them.
class RecordListEvents : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  void patchBlockData(const QString& recordId, const Json& data) { Q_EMIT blockDataPatched(recordId, data); }
  void patchAppreciation(const QString& recordId, bool liked, int count) {
    Q_EMIT appreciationPatched(recordId, liked, count);
  }
  void reloadFeed(const QString& teamId) { Q_EMIT feedReloadRequested(teamId); }
  void refreshWall() { Q_EMIT wallRefreshRequested(); }

 Q_SIGNALS:
  void blockDataPatched(const QString& recordId, const quarn::Json& data);
  void appreciationPatched(const QString& recordId, bool liked, int count);
  void feedReloadRequested(const QString& teamId);
  void wallRefreshRequested();
};

RecordListEvents& recordListEventsProvider(RootScope& scope);

}  // namespace quarn
