#pragma once

// Stand-in until the records branch lands the full content client: only the operations the
// bridge and the daily footprint merge call, with the same names and wire format.
#include "features/editor/domain/content_info.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class HttpClient;
class RootScope;

class ContentApi {
 public:
  explicit ContentApi(HttpClient& http) : _http(http) {}

  // POST "/content".
  QCoro::Task<Json> createContent(std::optional<QString> teamId, QString title, QString content,
                                  int permissions, int blockType, std::optional<QString> blockData);
  // GET "/content/team".
  QCoro::Task<QList<ContentInfo>> listContentsWithTeam(QString teamId,
                                                       std::optional<QString> groupId = std::nullopt,
                                                       bool pocketOnly = false);
  // GET "/content/today".
  QCoro::Task<QList<ContentInfo>> getTodayContent(bool pocketOnly = false);
  // PUT "/content/memo".
  QCoro::Task<void> updateBlockData(QString blockData, QString id, QString teamId, QString content = {});

 private:
  HttpClient& _http;
};

ContentApi& contentApiProvider(RootScope& scope);

}  // namespace quarn
