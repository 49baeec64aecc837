#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace quarn {

// How far a self-test of the bridge got.
enum class McpStage { handshake, bridge, ok };

struct McpSelfTestResult {
  McpStage stage = McpStage::handshake;
  int toolCount = 0;
  int spaceCount = 0;

  // The text the AI connection screen shows, in the active language.
  QString label() const;
  bool operator==(const McpSelfTestResult&) const = default;
};

// Talks to the running bridge over loopback HTTP as an AI client would: handshake, tool list
// and one tool call that needs the signed-in service session.
class McpSelfTest {
 public:
  // Never fails; every failure is a stage.
  static QCoro::Task<McpSelfTestResult> runHttp(QString url, QString nonce);
};

}  // namespace quarn
