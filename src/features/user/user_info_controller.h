#pragma once

#include "core/state/holder.h"
#include "shared/models/user_info_state.h"

#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class ImageCompressor;
class OssUploader;
class SnapshotStore;
class RootScope;
class UserApi;

// The signed-in user (none before the first fetch and after sign-out), for the whole run.
class UserInfoController : public Holder<UserInfoState> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool hasUser READ hasUser NOTIFY stateChanged)
  Q_PROPERTY(QString userId READ userId NOTIFY stateChanged)
  Q_PROPERTY(QString displayName READ displayName NOTIFY stateChanged)
  Q_PROPERTY(QString phone READ phone NOTIFY stateChanged)
  // The avatar as a FileInfo (`UserInfoController.avatar.url`).
  Q_PROPERTY(QVariant avatar READ avatar NOTIFY stateChanged)
 public:
  // `snapshots` keeps the last loaded user ("me"), shown at the next start until the service answers.
  UserInfoController(UserApi& api, ImageCompressor& compressor, OssUploader& uploader,
                     SnapshotStore* snapshots, QObject* parent = nullptr);
  static UserInfoController* create(QQmlEngine* engine, QJSEngine*);

  // Loads the signed-in user; a failure is logged and the state stays. An answer arriving
  // after a sign-out is dropped.
  QCoro::Task<void> fetch();
  // Crops the picture to its centred square, compresses it, uploads it, stores it as the
  // avatar and fetches the user again. False (logged) when any step before the fetch failed;
  // an uploaded file stays uploaded.
  QCoro::Task<bool> updateAvatar(QString path);
  // Sign-out: back to no user. Ends the session also while the user was still unknown.
  void reset() {
    const bool unknown = !hasUser();
    ++_session;
    setState(UserInfoState{});
    if (unknown) Q_EMIT unknownUserReset();
  }

  // QML: starts a fetch without waiting.
  Q_INVOKABLE void refresh();
  // QML: starts an avatar change for a local file path or file URL; avatarUpdated tells the end.
  Q_INVOKABLE void changeAvatar(const QString& pathOrUrl);
  // QML form of resolveUserCard: {"avatar": FileInfo or undefined, "name": text}. Read
  // `UserInfoController.userId` in the same binding so it re-runs when the user changes.
  Q_INVOKABLE QVariantMap resolveCard(const QVariant& avatar, const QString& name,
                                      const QString& userId) const;

  bool hasUser() const { return state().user.has_value(); }
  QString userId() const { return state().user ? state().user->id : QString(); }
  QString displayName() const { return state().user ? state().user->displayName() : QString(); }
  QString phone() const { return state().user ? state().user->phone : QString(); }
  QVariant avatar() const { return state().user ? QVariant::fromValue(state().user->avatar) : QVariant(); }

 Q_SIGNALS:
  // A sign-out before the user was known: no id changed, yet the session ended.
  void unknownUserReset();

 Q_SIGNALS:
  void avatarUpdated(bool ok);

 private:
  UserApi& _api;
  ImageCompressor& _compressor;
  quint64 _session = 0;  // counts sign-outs; a fetch started before one is stale
  OssUploader& _uploader;
  SnapshotStore* _snapshots = nullptr;
};

UserInfoController& userInfoProvider(RootScope& scope);

}  // namespace quarn
