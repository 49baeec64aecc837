/*
 * Builds the table of AI clients on the first request and hands out that same list from then on.
 * build() passes each row through client(), which turns plain literals into an AiClient; a field
 * the helper has no parameter for is set on the result before it is appended. The rows are data
 * only: "~" and %NAME% stay unexpanded here and the file system is not touched. The order of the
 * appends is the order callers see.
 */
#include "ai_client_registry.h"

namespace quarn {

namespace {

// Arguments are positional, so a row that needs a late one has to spell out those before it:
// "claude_code" repeats T::http and "url" just to reach httpType.
AiClient client(const char* id, const char* name, const char* serversKey, const QString& configPath,
                QStringList detectPaths, McpTransport transport = McpTransport::http,
                const char* urlKey = "url", bool httpType = false, bool stdioType = false) {
  AiClient c;
  c.id = QString::fromUtf8(id);
  c.name = QString::fromUtf8(name);
  c.serversKey = QString::fromUtf8(serversKey);
  c.configPath = configPath;
  c.detectPaths = std::move(detectPaths);
  c.transport = transport;
  c.urlKey = QString::fromUtf8(urlKey);
  c.writeHttpType = httpType;
  c.writeStdioType = stdioType;
  return c;
}

QList<AiClient> build() {
  using T = McpTransport;
  // The same identifier goes into the settings path and the detection path of the Cline row, so
  // the two cannot drift apart.
  const QString cline = QString::fromLatin1(kClineExtensionId);
  QList<AiClient> list;
  list << client("claude_code", "Claude Code", "mcpServers", QStringLiteral(".claude.json"),
                 {QStringLiteral("~/.claude"), QStringLiteral("~/.claude.json")}, T::http, "url", true);
  AiClient desktop = client(
      "claude_desktop", "Claude Desktop", "mcpServers",
      QStringLiteral("AppData/Roaming/Claude/claude_desktop_config.json"),
      {QStringLiteral("%LOCALAPPDATA%/AnthropicClaude"), QStringLiteral("%LOCALAPPDATA%/Claude-3p"),
       QStringLiteral("%LOCALAPPDATA%/Programs/claude-desktop"), QStringLiteral("/Applications/Claude.app")},
      T::stdio);
  // client() leaves detectKey unset, so it is filled in here. This must come before the append,
  // because the list stores a copy.
  desktop.detectKey = QStringLiteral("preferences");
  list << desktop;
  list << client("cursor", "Cursor", "mcpServers", QStringLiteral(".cursor/mcp.json"),
                 {QStringLiteral("%LOCALAPPDATA%/Programs/cursor/Cursor.exe"),
                  QStringLiteral("/Applications/Cursor.app")});
  list << client("windsurf", "Windsurf", "mcpServers", QStringLiteral(".codeium/windsurf/mcp_config.json"),
                 {QStringLiteral("%LOCALAPPDATA%/Programs/Windsurf/Windsurf.exe"),
                  QStringLiteral("/Applications/Windsurf.app")},
                 T::http, "serverUrl");
  list << client("cline", "Cline (VS Code)", "mcpServers",
                 QStringLiteral("AppData/Roaming/Code/User/globalStorage/") + cline +
                     QStringLiteral("/settings/cline_mcp_settings.json"),
                 {QStringLiteral("~/.vscode/extensions/") + cline + QStringLiteral("-*")}, T::http, "url",
                 true);
  // The one row whose servers map is called "servers", and the one that sets both type flags.
  list << client("vscode", "VS Code", "servers", QStringLiteral("AppData/Roaming/Code/User/mcp.json"),
                 {QStringLiteral("%LOCALAPPDATA%/Programs/Microsoft VS Code/Code.exe"),
                  QStringLiteral("/Applications/Visual Studio Code.app")},
                 T::http, "url", true, true);
  list << client("kimi_cli", "Kimi Code CLI", "mcpServers", QStringLiteral(".kimi/mcp.json"),
                 {QStringLiteral("~/.kimi")});
  list << client(
      "trae", "Trae", "mcpServers", QStringLiteral("AppData/Roaming/Trae/User/globalStorage/mcp.json"),
      {QStringLiteral("%LOCALAPPDATA%/Programs/Trae/Trae.exe"), QStringLiteral("/Applications/Trae.app")});
  // Has its own id, configuration folder and install paths, so it is handled independently of
  // "trae".
  list << client("trae_cn", "Trae 国内版", "mcpServers",
                 QStringLiteral("AppData/Roaming/Trae CN/User/globalStorage/mcp.json"),
                 {QStringLiteral("%LOCALAPPDATA%/Programs/Trae CN/Trae CN.exe"),
                  QStringLiteral("/Applications/Trae CN.app")});
  list << client("qwen_code", "Qwen Code", "mcpServers", QStringLiteral(".qwen/settings.json"),
                 {QStringLiteral("~/.qwen")}, T::http, "httpUrl");
  list << client("iflow", "iFlow CLI", "mcpServers", QStringLiteral(".iflow/settings.json"),
                 {QStringLiteral("~/.iflow")}, T::http, "httpUrl");
  return list;
}

}  // namespace

// The function-local static is initialised once, even when several threads make the first call
// together. Callers share the one list by reference and need not copy it.
const QList<AiClient>& aiClientRegistry() {
  static const QList<AiClient> registry = build();
  return registry;
}

}  // namespace quarn
