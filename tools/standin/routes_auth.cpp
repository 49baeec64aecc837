#include "standin.h"

namespace quarn::standin {

void installAuthRoutes(quarn::test::FakeService& service) {
  Q_UNUSED(service);
}

}  // namespace quarn::standin
