/*
 * Looks for the stdio component on disk and describes how to start it. `locate` returns the first
 * existing file in a fixed order, and `spec` turns such a path into the "command" and "args" of a
 * client's configuration.
 */
#include "mcp_server_entry.h"

#include <QDir>
#include <QFileInfo>

namespace quarn {

namespace {

constexpr auto kComponent = "quarn-mcp.exe";
// Includes the executable's own folder, so the search climbs at most seven parents.
constexpr int kFoldersSearched = 8;

bool isFile(const QString& path) {
  return QFileInfo(path).isFile();
}

}  // namespace

std::optional<QString> McpServerEntry::locate(const Env& env, const QString& executableDir) {
  // An empty `env` function counts as an unset variable.
  const QString configured = env ? env(QStringLiteral("QUARN_MCP_PATH")) : QString();
  if (!configured.isEmpty() && isFile(configured)) return configured;

  QDir dir(executableDir);
  const QString beside =
      QDir::toNativeSeparators(dir.filePath(QStringLiteral("mcp/") + QLatin1String(kComponent)));
  if (isFile(beside)) return beside;

  for (int i = 0; i < kFoldersSearched; ++i) {
    const QString candidate = QDir::toNativeSeparators(
        dir.filePath(QStringLiteral("tools/quarn_mcp_stdio/") + QLatin1String(kComponent)));
    if (isFile(candidate)) return candidate;
    if (dir.isRoot() || !dir.cdUp()) break;
  }
  return std::nullopt;
}

nlohmann::ordered_json McpServerEntry::spec(const QString& path) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  // Works on a copy, as replace edits in place: C:\a\b.exe becomes C:/a/b.exe.
  out["command"] = QString(path).replace(u'\\', u'/').toStdString();
  out["args"] = nlohmann::ordered_json::array();
  return out;
}

}  // namespace quarn
