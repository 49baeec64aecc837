/*
 * Gives each test its own set of fakes, which it can preset or inspect directly, and hands the
 * same objects to the code under test through platform().
 */
#pragma once

#include "core/platform/platform.h"
#include "fake_file_picker.h"
#include "fake_stores.h"
#include "fake_window.h"
#include "manual_clock.h"

#include <QHash>

#include <memory>

namespace quarn::test {

// A platform of fakes with handles to each, for building a RootScope in tests.
struct TestPlatform {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<FakeSecureStore> secureStore = std::make_shared<FakeSecureStore>();
  std::shared_ptr<MemoryPrefsStore> prefs = std::make_shared<MemoryPrefsStore>();
  std::shared_ptr<TempFolders> folders = std::make_shared<TempFolders>();
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
  std::shared_ptr<FakeTray> tray = std::make_shared<FakeTray>();
  std::shared_ptr<FakeFilePicker> filePicker = std::make_shared<FakeFilePicker>();
  QStringList systemLanguages{QStringLiteral("en-US")};
  // Fill this and `systemLanguages` before calling platform(); a Platform that is already built
  // does not see later changes.
  QHash<QString, QString> env;

  quarn::Platform platform() const;
};

}  // namespace quarn::test
