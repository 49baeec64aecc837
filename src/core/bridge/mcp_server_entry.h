#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace quarn {

// The stdio MCP component ("quarn-mcp.exe"), which AI clients that only start local programs
// run to reach the bridge. This client only locates it; it never starts it.
class McpServerEntry {
 public:
  using Env = std::function<QString(const QString&)>;

  // QUARN_MCP_PATH when it names a file; else "mcp/quarn-mcp.exe" beside the executable; else
  // "tools/quarn_mcp_stdio/quarn-mcp.exe" in the executable's folder or one of its parents.
  static std::optional<QString> locate(const Env& env, const QString& executableDir);
  static nlohmann::ordered_json spec(const QString& path);
};

}  // namespace quarn
