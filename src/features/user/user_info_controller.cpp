/*
 * Holds the signed-in user and changes their avatar. fetch shows the user saved by the last run,
 * then asks the service, writes the answer to the "me" snapshot and puts it in the state.
 * updateAvatar prepares and uploads a picture, registers it with the service and runs fetch, which
 * brings the new avatar into the state. changeAvatar starts that without making its caller wait
 * and reports the result by signal.
 */
#include "features/user/user_info_controller.h"

#include "core/media/image_compressor.h"
#include "core/media/oss_uploader.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "features/user/user_api.h"
#include "shared/util/user_card.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

namespace quarn {

namespace {

Q_LOGGING_CATEGORY(lcUserInfo, "userInfo")

QString describe(const std::exception& e) {
  return QString::fromUtf8(e.what());
}

}  // namespace

UserInfoController::UserInfoController(UserApi& api, ImageCompressor& compressor, OssUploader& uploader,
                                       SnapshotStore* snapshots, QObject* parent)
    : Holder(UserInfoState{}, parent),
      _api(api),
      _compressor(compressor),
      _uploader(uploader),
      _snapshots(snapshots) {}

UserInfoController* UserInfoController::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, userInfoProvider);
}

QCoro::Task<void> UserInfoController::fetch() {
  QPointer<UserInfoController> self(this);
  // Compared after each wait in this method, so an answer asked for in an earlier session is
  // dropped.
  const quint64 session = _session;
  // The snapshot is used only while no user is known, as it may be older than the state. Without a
  // store, both reading and writing are skipped.
  if (_snapshots && !state().user) {
    // The user the last run loaded, until the service answers (the avatar's letter and picture).
    std::optional<Json> saved = co_await _snapshots->read(QStringLiteral("me"));
    if (!self || session != _session) co_return;
    // The state is asked again because another fetch may have set the user during the read.
    if (saved && saved->is_object() && !state().user) {
      try {
        setState(state().copyWith(User::fromJson(*saved)));
      } catch (const std::exception&) {
        // An unreadable snapshot is no user.
      }
    }
  }
  try {
    User user = co_await _api.getMe();
    if (!self || session != _session) co_return;
    // Written before the next line moves the user away.
    if (_snapshots) _snapshots->write(QStringLiteral("me"), user.toJson());
    setState(state().copyWith(std::move(user)));
  } catch (const std::exception& e) {
    qCWarning(lcUserInfo).noquote() << "[userInfo] 拉取当前用户失败: " + describe(e);
  }
}

QCoro::Task<bool> UserInfoController::updateAvatar(QString path) {
  QPointer<UserInfoController> self(this);
  try {
    QFile file(path);
    // Thrown into the handler below, so an unreadable file ends in false just like a failed
    // upload.
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read " + path).toStdString());
    const QByteArray original = file.readAll();
    file.close();
    const QByteArray square = co_await _compressor.cropSquare(original);
    const QByteArray compressed = co_await _compressor.forAvatar(square);
    const FileInfo stored =
        co_await _uploader.uploadBytes(compressed, QStringLiteral("jpg"), QStringLiteral("image/jpeg"));
    co_await _api.updateMe(stored);
  } catch (const std::exception& e) {
    qCWarning(lcUserInfo).noquote() << "[userInfo] 头像上传失败: " + describe(e);
    co_return false;
  }
  // The service already has the new avatar, so the result is true even when the controller is
  // gone; only the reload is skipped.
  if (!self) co_return true;
  co_await fetch();
  co_return true;
}

void UserInfoController::refresh() {
  fetch();
}

void UserInfoController::changeAvatar(const QString& pathOrUrl) {
  const QUrl url(pathOrUrl);
  const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
  // The values go in as parameters, which the coroutine frame keeps; captures would die with the
  // temporary lambda at the end of this statement.
  [](QPointer<UserInfoController> self, QString file) -> QCoro::Task<void> {
    const bool ok = co_await self->updateAvatar(file);
    if (self) Q_EMIT self->avatarUpdated(ok);
  }(this, path);
}

QVariantMap UserInfoController::resolveCard(const QVariant& avatar, const QString& name,
                                            const QString& userId) const {
  std::optional<FileInfo> given;
  if (avatar.canConvert<FileInfo>()) given = avatar.value<FileInfo>();
  const ResolvedCard card = resolveUserCard(state(), given, name, userId);
  QVariantMap out;
  out.insert(QStringLiteral("name"), card.name);
  // The key is left out when the card has no avatar, so a reader must expect it to be missing.
  if (card.avatar) out.insert(QStringLiteral("avatar"), QVariant::fromValue(*card.avatar));
  return out;
}

UserInfoController& userInfoProvider(RootScope& scope) {
  return scope.provide<UserInfoController>([&] {
    return new UserInfoController(userApiProvider(scope), imageCompressorProvider(scope),
                                  ossUploaderProvider(scope), &snapshotStoreProvider(scope));
  });
}

}  // namespace quarn
