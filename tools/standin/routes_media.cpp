#include "standin.h"

namespace quarn::standin {

void installMediaRoutes(quarn::test::FakeService& service) {
  Q_UNUSED(service);
}

}  // namespace quarn::standin
