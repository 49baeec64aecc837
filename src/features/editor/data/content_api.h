#pragma once

#include "features/editor/domain/content_info.h"
#include "features/editor/domain/record_comment.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quarn {

class Clock;
class HttpClient;
class RootScope;
class SnapshotStore;

// What POST "/content" sends. The optional members are left out of the body as their comments say.
struct CreateContentArgs {
  std::optional<QString> teamId;  // none: a personal record
  QString title;
  QString content;
  int permissions = 0;
  int blockType = 0;                 // sent when not 0
  std::optional<QString> blockData;  // JSON text; sent when not empty
  std::optional<QList<FileInfo>> files;
  std::optional<int> fileType;  // sent when not 0
  std::optional<int> recordType;
  std::optional<QString> color;      // decimal ARGB text; sent when not empty
  std::optional<QDateTime> okrFrom;  // sent in UTC
  std::optional<QDateTime> okrTo;
  bool joinable = false;
  std::optional<int> matterKind;            // only with joinable
  std::optional<QDateTime> matterDeadline;  // only with joinable, in UTC
  std::optional<QString> matterId;          // sent when not empty
};

// The record, feed, appreciation and comment requests. Stateless; every failure (also an answer
// that cannot be read) is an ApiException.
class ContentApi {
 public:
  ContentApi(HttpClient& http, SnapshotStore& snapshots, std::shared_ptr<Clock> clock);

  // The decimal form of a 32-bit ARGB colour as "color" travels (always unsigned).
  static QString colorText(quint32 argb) { return QString::number(argb); }
  // The body of POST "/content".
  static Json createContentBody(const CreateContentArgs& args);

  QCoro::Task<Json> createContent(CreateContentArgs args);
  // The space feed (latest record of each member). Without a group or the pocket filter the raw
  // answer is also kept as the space's feed snapshot.
  QCoro::Task<QList<ContentInfo>> listContentsWithTeam(QString teamId,
                                                       std::optional<QString> groupId = std::nullopt,
                                                       bool pocketOnly = false);
  // The space feed as last kept; none when there is none or it cannot be read.
  QCoro::Task<std::optional<QList<ContentInfo>>> feedSnapshot(QString teamId);
  QCoro::Task<QList<ContentInfo>> getTodayContent(bool pocketOnly = false);
  // A user's records in a space ("" = the user's personal records).
  QCoro::Task<QList<ContentInfo>> getMemosWithUser(QString teamId, QString userId, bool pocketOnly = false);
  QCoro::Task<ContentInfo> getContent(QString contentId, QString teamId);
  QCoro::Task<> updateBlockData(QString blockData, QString contentId, QString teamId,
                                std::optional<QString> content = std::nullopt);
  QCoro::Task<> updateContentPermission(QString contentId, int permissions, QString teamKey, QDateTime time);
  QCoro::Task<> deleteContent(QString contentId, QString teamKey);
  QCoro::Task<> createAppreciate(QString contentId, QDateTime contentTime, QString teamKey);
  QCoro::Task<> deleteAppreciate(QString contentId, QDateTime contentTime, QString teamKey);
  // Record id → last activity in milliseconds since the epoch. No ids: no request.
  QCoro::Task<QMap<QString, qint64>> activity(QStringList contentIds);
  QCoro::Task<CommentPage> topComments(QString contentId, std::optional<QString> pageState = std::nullopt);
  QCoro::Task<CommentPage> commentReplies(QString rootId, std::optional<QString> pageState = std::nullopt);
  QCoro::Task<Json> createComment(QString comment, QString contentId, std::optional<QString> replyCommentId,
                                  std::optional<QString> replyUserId, std::optional<QString> rootCommentId);
  // Both times come as UTC ISO-8601 text.
  QCoro::Task<> deleteComment(std::optional<QString> commentCreatedTime,
                              std::optional<QString> contentCreatedTime, QString contentId, QString commentId,
                              QString teamId, std::optional<QString> toCommentId = std::nullopt);

  // The readers of the answers.
  // List reader A: a list, or an object's "contents" (else "content_infos").
  static QList<ContentInfo> parseContentList(const Json& answer);
  // List reader B: a list, or an object's "contents" only.
  static QList<ContentInfo> parseContentListStrict(const Json& answer);
  static CommentPage parseCommentPage(const Json& answer);
  static QMap<QString, qint64> parseActivity(const Json& answer);

 private:
  QCoro::Task<CommentPage> _commentPage(QString path, const char* idKey, QString id,
                                        std::optional<QString> pageState);

  HttpClient& _http;
  SnapshotStore& _snapshots;
  std::shared_ptr<Clock> _clock;
};

ContentApi& contentApiProvider(RootScope& scope);

// The snapshot key of a space's feed.
QString feedSnapshotKey(const QString& teamId);

}  // namespace quarn
