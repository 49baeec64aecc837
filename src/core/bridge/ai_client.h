#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace quarn {

// How an AI client reaches the bridge: calling its URL itself, or starting the stdio component.
enum class McpTransport { http, stdio };

// One AI client whose JSON configuration file can carry the bridge as an MCP server named
// "quarn". Installed and connected states are worked out from the file system every time.
struct AiClient {
  using Json = nlohmann::ordered_json;
  using Env = std::function<QString(const QString&)>;

  QString id;
  QString name;
  QString serversKey;
  QString configPath;  // relative to the home folder, "/" separators
  QStringList detectPaths;
  std::optional<QString> detectKey;
  McpTransport transport = McpTransport::http;
  QString urlKey = QStringLiteral("url");
  bool writeHttpType = false;
  bool writeStdioType = false;

  bool installed(const Env& env) const;
  QString configFile(const Env& env) const;
  // None on success, else "not_installed", "unparsable", "mkdir_failed" or "write_failed".
  std::optional<QString> connect(const QString& entry, const QString& nonce, const Env& env) const;
  // None on success, else "unparsable" or "write_failed".
  std::optional<QString> disconnect(const Env& env) const;
  QString snippet(const QString& entry, const QString& nonce) const;
  Json entrySpec(const QString& entry, const QString& nonce) const;
  // The servers map of the configuration; none when it cannot be read.
  std::optional<Json> _readServers(const Env& env) const;
  std::optional<Json> _readRoot(const Env& env) const;

  static QString _home(const Env& env);
  // "~" → home, %NAME% → the variable (unset or empty: ""), native separators.
  static QString expand(const QString& path, const Env& env);
  static bool _pathExists(const QString& path, const Env& env);

 private:
  // Reads, changes the servers map with `edit` and writes back atomically. The file is read
  // again just before the write; when it changed meanwhile the edit is redone on the new text.
  std::optional<QString> _rewrite(const Env& env, bool create, const std::function<void(Json&)>& edit) const;
};

}  // namespace quarn
