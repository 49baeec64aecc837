#include "standin.h"

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;

void installCoreRoutes(quarn::test::FakeService& service) {
  service.on(QStringLiteral("GET"), QStringLiteral("/api/v1/health"),
             [](const FakeRequest&) { return FakeResponse::ok({{"ok", true}}); });
}

}  // namespace quarn::standin
