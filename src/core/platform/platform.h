#pragma once

#include "core/platform/clock.h"
#include "core/platform/file_picker.h"
#include "core/platform/folders.h"
#include "core/platform/process_runner.h"
#include "core/platform/stores.h"
#include "core/platform/tray_icon.h"
#include "core/platform/window_ops.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace quarn {

// The platform seams one root scope is built over. `Platform::system()` gives the real ones;
// tests fill the struct with fakes.
struct Platform {
  std::shared_ptr<Clock> clock;
  std::shared_ptr<SecureStore> secureStore;
  std::shared_ptr<PrefsStore> prefs;
  std::shared_ptr<Folders> folders;
  std::shared_ptr<ProcessRunner> processes;
  // The system's preferred languages, most preferred first (BCP-47 names such as "fr-FR").
  std::function<QStringList()> systemLanguages;
  // Environment lookup, so tests can pose as another machine.
  std::function<QString(const QString&)> env;
  // The one top-level window and the tray icon.
  std::shared_ptr<WindowOps> window;
  std::shared_ptr<TrayIcon> tray;
  // The file-open dialog.
  std::shared_ptr<FilePicker> filePicker;

  static Platform system();
};

}  // namespace quarn
