#include "standin.h"

namespace quarn::standin {

void installContentRoutes(quarn::test::FakeService& service) {
  Q_UNUSED(service);
}

}  // namespace quarn::standin
