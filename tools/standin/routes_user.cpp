#include "standin.h"

namespace quarn::standin {

void installUserRoutes(quarn::test::FakeService& service) {
  Q_UNUSED(service);
}

}  // namespace quarn::standin
