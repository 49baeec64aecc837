#include "team.h"

namespace quarn {

Team Team::fromJson(const Json& json) {
  Team t;
  t.id = jsonread::text(json, "id");
  t.name = jsonread::text(json, "name");
  t.aiFootprintEnabled = jsonread::exactTrue(json, "ai_footprint_enabled");
  return t;
}

}  // namespace quarn
