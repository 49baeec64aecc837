#pragma once

#include <QString>

namespace quarn {

struct DeviceInfoData {
  QString deviceId;
  QString deviceName;
  QString platform;
  QString productName;
};

// Reads the device information once at start; until then every text is empty.
class DeviceInfoUtil {
 public:
  static void init();
  // As init(), from given raw values (the operating system's answer).
  static void initFrom(const QString& rawDeviceId, const QString& computerName, const QString& platform,
                       const QString& productName);
  static const DeviceInfoData& current();
  static void resetForTesting();
};

// Resolves the temporary folder once during start-up (the value is not kept).
class PathUtil {
 public:
  static QString init();
};

}  // namespace quarn
