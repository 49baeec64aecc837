#pragma once

// Scripted route dispatchers for the protocol and server tests.
#include "core/bridge/mcp_protocol.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace quarn::test {

struct RouteCall {
  QString path;
  nlohmann::ordered_json body;
};

inline QCoro::Task<nlohmann::ordered_json> routeAnswer(nlohmann::ordered_json value, bool fail,
                                                       std::chrono::milliseconds delay) {
  if (delay.count() > 0) co_await QCoro::sleepFor(delay);
  if (fail) throw std::runtime_error(value.get<std::string>());
  co_return value;
}

// Records every call and answers with `answer` (or fails with its text when `fail`).
struct RouteStub {
  QList<RouteCall> calls;
  nlohmann::ordered_json answer = nlohmann::ordered_json::object();
  bool fail = false;
  std::chrono::milliseconds delay{0};

  McpRouteCall dispatcher() {
    return [this](QString path, nlohmann::ordered_json body) {
      calls.append({path, body});
      return routeAnswer(answer, fail, delay);
    };
  }
};

}  // namespace quarn::test
