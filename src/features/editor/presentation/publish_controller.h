#pragma once

#include "core/state/holder.h"
#include "draft_media_model.h"
#include "features/editor/domain/content_info.h"
#include "publish_state.h"

#include <QDateTime>
#include <QQmlEngine>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quarn {

class Clock;
class ContentApi;
class IpCity;
class OssUploader;
class PublishProgress;
class RootScope;
class ToastUtil;
class UserInfoController;
class VideoThumb;

// The record open in the editor, every compose operation, and `publish`, which uploads the
// media one file after another and creates the record. A change of the signed-in user empties
// the draft and ends a publish under way before it creates anything.
class PublishController : public Holder<PublishState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString content READ content NOTIFY stateChanged)
  Q_PROPERTY(QString title READ title NOTIFY stateChanged)
  Q_PROPERTY(bool isCanEdit READ isCanEdit NOTIFY stateChanged)
  Q_PROPERTY(bool isUpdate READ isUpdate NOTIFY stateChanged)
  Q_PROPERTY(QString recordId READ recordId NOTIFY stateChanged)
  Q_PROPERTY(int commentCount READ commentCount NOTIFY stateChanged)
  // 1 none, 2 pictures, 3 video, 4 audio (the record's file type codes).
  Q_PROPERTY(int fileTypeCode READ fileTypeCode NOTIFY stateChanged)
  Q_PROPERTY(bool isVideoMode READ isVideoMode NOTIFY stateChanged)
  Q_PROPERTY(quarn::DraftMediaModel* media READ media CONSTANT)
  Q_PROPERTY(int blockType READ blockType NOTIFY stateChanged)
  Q_PROPERTY(QVariantMap blockData READ blockData NOTIFY stateChanged)
  Q_PROPERTY(bool isGoal READ isGoal NOTIFY stateChanged)
  Q_PROPERTY(QDateTime goalStart READ goalStart NOTIFY stateChanged)
  Q_PROPERTY(QDateTime goalEnd READ goalEnd NOTIFY stateChanged)
  Q_PROPERTY(int visibility READ visibility NOTIFY stateChanged)
  Q_PROPERTY(bool joinable READ joinable NOTIFY stateChanged)
  Q_PROPERTY(int matterKind READ matterKind NOTIFY stateChanged)
  Q_PROPERTY(QDateTime matterDeadline READ matterDeadline NOTIFY stateChanged)
  Q_PROPERTY(QString matterId READ matterId NOTIFY stateChanged)
  Q_PROPERTY(QString matterTitle READ matterTitle NOTIFY stateChanged)
  Q_PROPERTY(int draftGeneration READ draftGeneration NOTIFY draftGenerationChanged)
 public:
  // What a publish came to; true when a record was created or merged.
  enum Result { NothingPosted = 0, Created, Merged };
  Q_ENUM(Result)

  PublishController(ContentApi& content, OssUploader& uploader, VideoThumb& thumbs, IpCity& city,
                    ToastUtil& toast, PublishProgress& progress, std::shared_ptr<Clock> clock,
                    UserInfoController& user, QObject* parent = nullptr);
  ~PublishController() override;
  static PublishController* create(QQmlEngine* engine, QJSEngine*);

  // A fresh editable draft, visibility 1 in a space and 2 otherwise; the city lookup is started.
  Q_INVOKABLE void startCompose(bool inSpace);
  // Shows an existing record (read-only unless `canEdit`).
  void loadContent(const ContentInfo& record, bool canEdit = true);
  Q_INVOKABLE void setContent(const QString& text);
  // Attaches local files; a path already attached (or listed twice) is attached once.
  void setAssetsList(FileType type, const QStringList& paths, bool replace = false);
  Q_INVOKABLE void deleteAudioVideo(const QStringList& ids);
  Q_INVOKABLE void setBlockType(int code);
  // None removes the key; any other value, also "", is stored.
  void setBlockField(const QString& key, std::optional<Json> value);
  Q_INVOKABLE void clearBlock();
  void setOkrSetting(const PublishOkrSetting::Changes& changes);
  Q_INVOKABLE void setVisibleSelectedData(int value);
  Q_INVOKABLE void setJoinable(bool on, int kind = 0);
  Q_INVOKABLE void setMatterDeadline(const QDateTime& deadline);
  Q_INVOKABLE void setMatter(const QString& id, const QString& title);
  Q_INVOKABLE void bumpCommentCount(const QString& recordId);

  // Posts the draft to `spaceId` ("" personal): Created, Merged into today's footprint, or
  // NothingPosted (nothing to post, or a publish already runs). Errors reach the caller
  // unchanged; `failureText` turns them into what the user reads.
  QCoro::Task<Result> publish(QString spaceId);
  // The client's own refusal as it stands, a known service reason as its text, else the
  // fallback "Failed to publish, please try again".
  static QString failureText(const std::exception_ptr& error);

  // QML forms of the operations with C++-only argument types.
  Q_INVOKABLE void setAssets(int fileTypeCode, const QStringList& paths, bool replace = false);
  Q_INVOKABLE void setBlockValue(const QString& key, const QVariant& value);
  Q_INVOKABLE void setGoal(bool isUse, const QDateTime& start = {}, const QDateTime& end = {});

  // Raised by startCompose and loadContent: a late writer compares it with the one it took.
  int draftGeneration() const { return _generation; }
  // Raised whenever the card is set anew (setBlockType, also with the type it has; another card
  // type; a new draft): the card's form is then built afresh, never kept from the last card.
  int cardGeneration() const { return _cardGeneration; }

  // Card values from QML as JSON: whole finite numbers stay integers; none for null/undefined
  // and for a value nested past 128 levels (`tooDeep` then says so).
  static std::optional<Json> jsonFromVariant(const QVariant& value, bool* tooDeep = nullptr);
  // Ids of picked files: stable across runs, equal for equal paths.
  static QString localFileId(const QString& path);

  QString content() const { return state().contentSetting.content; }
  QString title() const { return state().contentSetting.title; }
  bool isCanEdit() const { return state().isCanEdit; }
  bool isUpdate() const { return state().infoSetting.getType == PublishGetType::update; }
  QString recordId() const { return state().infoSetting.id; }
  int commentCount() const { return state().infoSetting.commentCount; }
  int fileTypeCode() const;
  bool isVideoMode() const { return state().aVSetting.isVideoMode(); }
  DraftMediaModel* media() const { return _media.get(); }
  int blockType() const { return state().blockSetting.type; }
  QVariantMap blockData() const;
  bool isGoal() const { return state().okrSetting.isUse; }
  QDateTime goalStart() const { return state().okrSetting.startTime.value_or(QDateTime()); }
  QDateTime goalEnd() const { return state().okrSetting.endTime.value_or(QDateTime()); }
  int visibility() const { return state().targetSetting.value; }
  bool joinable() const { return state().joinable; }
  int matterKind() const { return state().matterKind; }
  QDateTime matterDeadline() const { return state().matterDeadline.value_or(QDateTime()); }
  QString matterId() const { return state().matterId; }
  QString matterTitle() const { return state().matterTitle; }

 Q_SIGNALS:
  void draftGenerationChanged();

 private:
  void _replace(PublishState next, bool newDraft);
  void _prefillPlace();
  QCoro::Task<> _prefillPlaceLate(int generation);
  QCoro::Task<Result> _run(QString spaceId);

  ContentApi& _content;
  OssUploader& _uploader;
  VideoThumb& _thumbs;
  IpCity& _city;
  ToastUtil& _toast;
  PublishProgress& _progress;
  std::shared_ptr<Clock> _clock;
  std::unique_ptr<DraftMediaModel> _media;
  int _generation = 0;
  int _cardGeneration = 0;
  quint64 _account = 0;  // raised when the signed-in user changes
};

PublishController& publishProvider(RootScope& scope);

}  // namespace quarn
