/*
 * Holds the start-up steps that need a fixed place around the creation of the application object
 * and the window set-up.
 */
#include "app/start_up.h"

#include "app/window_title.h"
#include "core/auth/log_masking.h"
#include "core/config/device_info.h"
#include "core/platform/heap_release.h"

#include <QGuiApplication>
#include <QQuickStyle>

namespace quarn {

void prepareProcess() {
  installLogMasking();
  HeapRelease::limitArenas();
}

void configureApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("Quarn"));
  QCoreApplication::setOrganizationName(QStringLiteral("Quarn"));
  QCoreApplication::setApplicationVersion(QStringLiteral(QUARN_VERSION));
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // Qt Quick Controls takes its style when first loaded, so this must run before the engine loads
  // any QML.
  QQuickStyle::setStyle(QStringLiteral("Basic"));

  QGuiApplication::setApplicationDisplayName(windowTitle());
}

void readDeviceFacts() {
  DeviceInfoUtil::init();
  PathUtil::init();
}

}  // namespace quarn
