/*
 * Builds a SpaceMatter from one entry of the service's matter list. Ids and names are read in text
 * form, so a number sent as an id becomes its digits.
 */
#include "space_matter.h"

#include "model_json.h"

namespace quarn {

SpaceMatter SpaceMatter::fromJson(const Json& json) {
  using namespace jsonread;
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("matter: expected object, got %1").arg(json.type_name()));
  SpaceMatter m;
  m.id = textForm(json, "matter_id");
  m.teamId = textForm(json, "team_id");
  m.userId = textForm(json, "user_id");
  m.title = textForm(json, "title");
  m.kind = modeljson::clampToInt(numberStrict(json, "kind"));
  m.userName = textForm(json, "user_name");
  m.participateCount = modeljson::clampToInt(numberStrict(json, "participate_count"));
  // A text that does not parse leaves the time unset instead of throwing.
  m.createdTime = parseIsoDate(textForm(json, "created_time"));
  return m;
}

}  // namespace quarn
