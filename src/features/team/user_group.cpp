/*
 * Reads a member group from a JSON object and throws JsonReadError when the value has another
 * type.
 */
#include "user_group.h"

#include "features/editor/domain/model_json.h"

namespace quarn {

UserGroup UserGroup::fromJson(const Json& json) {
  if (!json.is_object())
    throw JsonReadError(QStringLiteral("group: expected object, got %1").arg(json.type_name()));
  return UserGroup{jsonread::textForm(json, "id"), jsonread::textForm(json, "name")};
}

}  // namespace quarn
