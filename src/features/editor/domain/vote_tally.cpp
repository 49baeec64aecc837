/*
 * Reads a vote result, leniently for a wrong outer shape and strictly for the numbers inside it.
 */
#include "vote_tally.h"

#include "model_json.h"

namespace quarn {

VoteTally VoteTally::fromJson(const Json& json) {
  using namespace jsonread;
  VoteTally t;
  if (!json.is_object()) return t;
  if (const Json* counts = find(json, "counts"); counts && counts->is_object()) {
    for (auto it = counts->begin(); it != counts->end(); ++it) {
      // Stricter than the record's own "vote_counts", where such an entry counts as 0: here one
      // bad count rejects the whole tally.
      if (!it.value().is_number())
        throw JsonReadError(
            QStringLiteral("\"counts\": expected numbers, got %1").arg(it.value().type_name()));
      t.counts.insert(QString::fromStdString(it.key()), truncated(it.value()));
    }
  }
  t.total = numberStrict(json, "total");
  t.mine = textForm(json, "mine");
  t.closed = exactTrue(json, "closed");
  t.deadline = date(json, "deadline");
  // Winners are kept in text form, so ["a", 2] gives "a" and "2".
  if (const Json* winners = find(json, "winners"); winners && winners->is_array())
    for (const Json& w : *winners) t.winners << modeljson::textFormOf(w);
  return t;
}

}  // namespace quarn
