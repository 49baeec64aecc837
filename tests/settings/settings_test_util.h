#pragma once

#include "core/bridge/ai_client.h"
#include "features/auth/auth_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

namespace quarn::test {

// A login state the test moves by hand (the bridge follows it).
class TestAuth : public AuthController {
 public:
  using AuthController::AuthController;
  void setStatus(UserLoginStatus s) { setState(AuthState{s}); }
};

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Creates the first detection path of `c` that can exist inside the temporary home.
inline void makeInstalled(const AiClient& c, const AiClient::Env& env) {
  for (const QString& p : c.detectPaths) {
    if (p.startsWith(u'/')) continue;  // macOS paths outside the home
    const QString expanded = QDir::fromNativeSeparators(AiClient::expand(p, env));
    QDir().mkpath(expanded.endsWith(u'*') ? expanded.chopped(1) + QStringLiteral("3.1.0") : expanded);
    return;
  }
}

// While alive, nothing can be written into `folder`: the folder is read-only, or, for root
// (whom permissions do not stop), the process may not write files longer than one byte.
class WriteBlock {
 public:
  WriteBlock(const QString& folder, bool active) : _folder(folder), _active(active) {
    if (!_active) return;
    if (::geteuid() != 0) {
      QFile::setPermissions(_folder, QFile::ReadOwner | QFile::ExeOwner);
      return;
    }
    ::getrlimit(RLIMIT_FSIZE, &_saved);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = _saved;
    tiny.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~WriteBlock() {
    if (!_active) return;
    if (::geteuid() != 0) {
      QFile::setPermissions(_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      return;
    }
    ::setrlimit(RLIMIT_FSIZE, &_saved);
  }
  WriteBlock(const WriteBlock&) = delete;
  WriteBlock& operator=(const WriteBlock&) = delete;

 private:
  QString _folder;
  bool _active;
  rlimit _saved{};
};

}  // namespace quarn::test
