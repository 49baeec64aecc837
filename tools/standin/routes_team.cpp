#include "standin.h"

namespace quarn::standin {

void installTeamRoutes(quarn::test::FakeService& service) {
  Q_UNUSED(service);
}

}  // namespace quarn::standin
