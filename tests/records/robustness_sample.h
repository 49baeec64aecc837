#pragma once

#include "shared/util/json_reader.h"

namespace quarn::test {

// A record touching every key the readers look at, plus a comment, a vote and a space.
Json sample();

}  // namespace quarn::test
