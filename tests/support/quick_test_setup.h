#pragma once

// What every Qt Quick Test executable prepares before its QML runs: a driver singleton that
// holds the root scope, the module's import path, the cached-image provider and English.
#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;

namespace quarn {
class RootScope;
}

namespace quarn::test {

// The base of a test's driver singleton: the language switch and where pictures go.
class QuickTestDriver : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The active language, for views and for code without a view.
  Q_INVOKABLE void setLanguage(const QString& code);
  // Where a rendered screen goes: QUARN_RENDER_DIR/<name>.png when that is set, else "".
  Q_INVOKABLE QString renderPath(const QString& name) const;
};

// The setup object of QUICK_TEST_MAIN_WITH_SETUP: builds the driver once the engine exists,
// registers it in "QuarnTest" under `singletonName`, and drops it after the last test.
class QuickTestSetup : public QObject {
  Q_OBJECT
 public:
  struct Prepared {
    std::unique_ptr<QuickTestDriver> driver;
    RootScope* scope = nullptr;
  };
  explicit QuickTestSetup(const char* singletonName = "TestDriver") : _singletonName(singletonName) {}
  ~QuickTestSetup() override;

 public Q_SLOTS:
  void qmlEngineAvailable(QQmlEngine* engine);
  void cleanupTestCase();

 protected:
  virtual Prepared prepare() = 0;

 private:
  const char* _singletonName;
  std::unique_ptr<QuickTestDriver> _driver;
};

// The setup for a driver that holds its root scope in `scope` (a unique_ptr or a fixture's).
template <class Driver>
class QuickTestSetupFor : public QuickTestSetup {
 public:
  using QuickTestSetup::QuickTestSetup;

 protected:
  Prepared prepare() override {
    auto driver = std::make_unique<Driver>();
    RootScope& scope = driver->rootScope();
    return {std::move(driver), &scope};
  }
};

}  // namespace quarn::test
