/*
 * Collects the device's id, names and platform into one process-wide value that `current` hands
 * out by reference. `init` gathers the system's answers and `initFrom` applies the run profile
 * before storing them, so it has to run before anyone reads.
 */
#include "core/config/device_info.h"

#include "core/config/app_profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStandardPaths>
#include <QSysInfo>

namespace quarn {

namespace {
DeviceInfoData& stored() {
  static DeviceInfoData data;
  return data;
}

QString platformName() {
#ifdef Q_OS_WIN
  return QStringLiteral("Windows");
#else
  const QString type = QSysInfo::kernelType();
  if (type == QLatin1String("linux")) return QStringLiteral("Linux");
  if (type == QLatin1String("darwin")) return QStringLiteral("macOS");
  return type;
#endif
}

// Containers may have no machine id: fall back to a stable hash of host name and home folder.
QString machineId() {
  const QByteArray id = QSysInfo::machineUniqueId();
  if (!id.isEmpty()) return QString::fromLatin1(id);
  // The separator keeps different pairs apart: "ab" with "c" and "a" with "bc" would otherwise
  // give the same seed.
  const QByteArray seed = QSysInfo::machineHostName().toUtf8() + '\n' + QDir::homePath().toUtf8();
  // Keeps 32 of the 64 hex digits, half of the hash.
  return QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(32));
}
}  // namespace

void DeviceInfoUtil::initFrom(const QString& rawDeviceId, const QString& computerName,
                              const QString& platform, const QString& productName) {
  DeviceInfoData d{rawDeviceId, computerName, platform, productName};
  // A named profile gets its own id and visible name, so two profiles on one machine appear as two
  // devices.
  if (!AppProfile::isDefault()) {
    d.deviceId = AppProfile::scoped(d.deviceId);
    d.deviceName += AppProfile::titleSuffix();
  }
  stored() = d;
}

void DeviceInfoUtil::init() {
  initFrom(machineId(), QSysInfo::machineHostName(), platformName(), QSysInfo::prettyProductName());
}

const DeviceInfoData& DeviceInfoUtil::current() {
  return stored();
}

void DeviceInfoUtil::resetForTesting() {
  stored() = {};
}

QString PathUtil::init() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
  QDir().mkpath(dir);
  return dir;
}

}  // namespace quarn
