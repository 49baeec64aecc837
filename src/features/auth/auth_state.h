#pragma once

#include "shared/models/file_info.h"
#include "shared/models/user.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

namespace quarn {

class UserLoginStatusNs {
  Q_GADGET
 public:
  // initial: tokens not read yet; inputPhone: signed out; main: signed in.
  enum class UserLoginStatus { initial, inputPhone, main };
  Q_ENUM(UserLoginStatus)
};
using UserLoginStatus = UserLoginStatusNs::UserLoginStatus;

class UserLoginQrStatusNs {
  Q_GADGET
 public:
  // Progress of the request for a QR login id; failure also when polling ran out (the code expired).
  enum class UserLoginQrStatus { initial, loading, success, failure };
  Q_ENUM(UserLoginQrStatus)
};
using UserLoginQrStatus = UserLoginQrStatusNs::UserLoginQrStatus;

// The login state with the QR login's progress.
struct AuthState {
  UserLoginStatus userLoginStatus = UserLoginStatus::initial;
  UserLoginQrStatus qrStatus = UserLoginQrStatus::initial;
  // 0 idle, 1 code shown, 2 scanned on the phone, 3 confirmed, 4 the service asked for a new code
  int qrLoginStatus = 0;
  // The id of the code on screen; also the identity of the running poll.
  std::optional<QString> qrLinkId;
  std::optional<FileInfo> userAvatar;  // of the user who scanned the code
  std::optional<User> userInfo;        // reported with the confirmation
  // The confirmed sign-in could not be stored on this machine (a full disk, a locked store).
  bool qrSaveFailed = false;

  // Every argument that is absent keeps the current value: a field is cleared only by building
  // a new state.
  struct Changes {
    std::optional<QString> qrLinkId;
    std::optional<int> qrLoginStatus;
    std::optional<UserLoginQrStatus> qrStatus;
    std::optional<FileInfo> userAvatar;
    std::optional<User> userInfo;
    std::optional<UserLoginStatus> userLoginStatus;
    std::optional<bool> qrSaveFailed;
  };
  AuthState copyWith(Changes c) const {
    AuthState next = *this;
    if (c.qrLinkId) next.qrLinkId = std::move(c.qrLinkId);
    if (c.qrLoginStatus) next.qrLoginStatus = *c.qrLoginStatus;
    if (c.qrStatus) next.qrStatus = *c.qrStatus;
    if (c.userAvatar) next.userAvatar = std::move(c.userAvatar);
    if (c.userInfo) next.userInfo = std::move(c.userInfo);
    if (c.userLoginStatus) next.userLoginStatus = *c.userLoginStatus;
    if (c.qrSaveFailed) next.qrSaveFailed = *c.qrSaveFailed;
    return next;
  }

  bool operator==(const AuthState&) const = default;
};

}  // namespace quarn
