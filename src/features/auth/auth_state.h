#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quarn {

class UserLoginStatusNs {
  Q_GADGET
 public:
  enum class UserLoginStatus { initial, inputPhone, main };
  Q_ENUM(UserLoginStatus)
};
using UserLoginStatus = UserLoginStatusNs::UserLoginStatus;

class UserLoginQrStatusNs {
  Q_GADGET
 public:
  enum class UserLoginQrStatus { initial, loading, success, failure };
  Q_ENUM(UserLoginQrStatus)
};
using UserLoginQrStatus = UserLoginQrStatusNs::UserLoginQrStatus;

struct AuthState {
  UserLoginStatus userLoginStatus = UserLoginStatus::initial;
  UserLoginQrStatus qrStatus = UserLoginQrStatus::initial;
  int qrLoginStatus = 0;
  std::optional<QString> qrLinkId;
  bool operator==(const AuthState&) const = default;
};

}  // namespace quarn
