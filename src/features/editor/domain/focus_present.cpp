/*
 * Reads one person's presence in a focus session, with the caller's `now` standing in for an end
 * time that cannot be parsed.
 */
#include "focus_present.h"

#include "model_json.h"

namespace quarn {

FocusPresent FocusPresent::fromJson(const Json& json, const QDateTime& now) {
  using namespace jsonread;
  FocusPresent p;
  p.userId = textForm(json, "user_id");
  p.name = textForm(json, "name");
  const std::optional<QDateTime> until = parseIsoDate(textForm(json, "until"));
  p.until = (until ? *until : now).toLocalTime();
  return p;
}

}  // namespace quarn
