/*
 * Merges lists of session objects and cuts them down to the size limits, working on JSON values
 * and keeping no state between calls. _mergeSessions does the central work: both
 * clampSessionsReporting and _mergedBlockData go through it, so dropping duplicates, clamping,
 * sorting and capping happen in one place. Each session it keeps passes through _clampSession,
 * which shortens the lists with _clampList.
 */
#include "ai_footprint_daily.h"

#include "footprint_text.h"
#include "shared/util/json_reader.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace quarn {

namespace {

using Json = nlohmann::ordered_json;

// textForm reads a member of an object, so a bare value that is no string is wrapped under a
// throwaway key first.
QString textOf(const Json& value) {
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  Json holder = Json::object();
  holder["v"] = value;
  return jsonread::textForm(holder, "v");
}

// "start" as an instant when it reads as one; its text otherwise. Instants order before texts
// only among themselves: sessions whose start is no time keep their text order first.
struct StartKey {
  bool isTime = false;
  qint64 ms = 0;
  QString text;

  explicit StartKey(const Json& session) {
    text = jsonread::textForm(session, "start");
    if (auto t = jsonread::parseIsoDate(text)) {
      isTime = true;
      ms = t->toMSecsSinceEpoch();
    }
  }
  // The prefixes keep the two kinds apart: an instant of 5 ms gives "@5", while an unparsable
  // start reading "@5" gives "'@5". Different spellings that parse to the same instant share one
  // identity.
  QString identity() const { return isTime ? QStringLiteral("@%1").arg(ms) : QStringLiteral("'") + text; }
  bool operator<(const StartKey& o) const {
    // Texts sort before instants, so they are also the first to go when _mergeSessions cuts from
    // the front.
    if (isTime != o.isTime) return !isTime;
    return isTime ? ms < o.ms : text < o.text;
  }
};

qsizetype listLength(const Json& session, const char* key) {
  auto it = session.find(key);
  return it != session.end() && it->is_array() ? static_cast<qsizetype>(it->size()) : 0;
}

Json countItems(const Json& sessions) {
  qsizetype commits = 0, files = 0;
  for (const Json& s : sessions) {
    commits += listLength(s, "commits");
    files += listLength(s, "files");
  }
  return Json{{"sessions", sessions.size()}, {"commits", commits}, {"files", files}};
}

}  // namespace

Json AiFootprintDaily::_sessionsOf(const Json& data) {
  Json out = Json::array();
  if (!data.is_object()) return out;
  auto it = data.find("sessions");
  if (it == data.end() || !it->is_array()) return out;
  for (const Json& item : *it) {
    if (item.is_object()) out.push_back(item);
  }
  return out;
}

Json AiFootprintDaily::_clampList(const Json& value, int n) {
  Json out = Json::array();
  if (!value.is_array()) return out;
  for (const Json& item : value) {
    if (static_cast<int>(out.size()) >= n) break;
    out.push_back(footprint::cutUnits(textOf(item), kMaxText).toStdString());
  }
  return out;
}

Json AiFootprintDaily::_clampSession(const Json& session) {
  Json out = session;
  const auto clampMember = [&](const char* key, int n) {
    auto it = out.find(key);
    Json list = it == out.end() ? Json::array() : _clampList(*it, n);
    // A missing or non-array member also arrives here as an empty list and ends up absent. A
    // non-empty list proves that the member was found, so `it` can be dereferenced below.
    if (list.empty()) {
      out.erase(key);
    } else {
      (*it) = std::move(list);
    }
  };
  clampMember("commits", kMaxCommits);
  clampMember("files", kMaxFiles);
  for (const char* key : {"title", "project"}) {
    auto it = out.find(key);
    if (it == out.end() || !it->is_string()) continue;
    const QString text = QString::fromStdString(it->get<std::string>());
    if (text.size() > kMaxText) *it = footprint::cutUnits(text, kMaxText).toStdString();
  }
  return out;
}

Json AiFootprintDaily::_mergeSessions(const Json& older, const Json& newer) {
  std::vector<std::pair<StartKey, Json>> kept;
  QSet<QString> seen;
  for (const Json* list : {&older, &newer}) {
    if (!list->is_array()) continue;
    for (const Json& session : *list) {
      StartKey start(session);
      const QString key = start.identity() + u'|' + jsonread::textForm(session, "title");
      // `older` is walked first, so a stored session wins over an incoming one with the same start
      // and title.
      if (seen.contains(key)) continue;
      seen.insert(key);
      kept.emplace_back(std::move(start), _clampSession(session));
    }
  }
  // Stability keeps sessions with equal starts in older-then-newer order.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // With 53 sessions `from` is 3 and the three at the front are dropped. The size test keeps the
  // unsigned subtraction from wrapping on shorter lists.
  const size_t from = kept.size() > size_t(kMaxSessions) ? kept.size() - kMaxSessions : 0;
  Json out = Json::array();
  for (size_t i = from; i < kept.size(); ++i) out.push_back(std::move(kept[i].second));
  return out;
}

// The counts are taken before and after the merge, so removed duplicates are reported too: 52
// sessions with one duplicate leave 51, the cap leaves 50, and "sessions" is 2. Commits and files
// of dropped sessions count as trimmed as well.
AiFootprintClamped AiFootprintDaily::clampSessionsReporting(const Json& sessions) {
  const Json before = countItems(sessions.is_array() ? sessions : Json::array());
  Json clamped = _mergeSessions(Json::array(), sessions);
  const Json after = countItems(clamped);
  Json trimmed = Json::object();
  for (const char* key : {"sessions", "commits", "files"}) {
    const qint64 cut = before[key].get<qint64>() - after[key].get<qint64>();
    if (cut > 0) trimmed[key] = cut;
  }
  return {std::move(clamped), std::move(trimmed)};
}

// Other members of `stored` survive, and a missing or null incoming "source" leaves the stored one
// in place. With `replace` the incoming sessions are still deduplicated and clamped.
Json AiFootprintDaily::_mergedBlockData(const Json& stored, const Json& incoming, bool replace) {
  Json merged = stored.is_object() ? stored : Json::object();
  const Json sessions = replace ? _mergeSessions(Json::array(), _sessionsOf(incoming))
                                : _mergeSessions(_sessionsOf(stored), _sessionsOf(incoming));
  if (auto it = incoming.find("source"); it != incoming.end() && !it->is_null()) merged["source"] = *it;
  merged["sessions"] = sessions;
  return merged;
}

}  // namespace quarn
