// Records, comments, appreciations, shared matters, focus sessions and votes of the stand-in,
// kept in memory for the life of the process.
#include "standin.h"
#include "standin_spaces.h"

#include "shared/util/bounded_json.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace quarn::standin {

using quarn::test::FakeRequest;
using quarn::test::FakeResponse;
using quarn::test::Json;

namespace {

// Shared by top-level comments and replies, because both go through commentPage. The 45 top-level
// comments seeded on r102 therefore fill four pages of 10 and a last one of 5.
constexpr int kPageSize = 10;
// The service the routes were installed on, whose address the stored pictures carry.
quarn::test::FakeService* servingService = nullptr;
const QString kApi = QStringLiteral("/api/v1");

// Converting to UTC first gives stored times one fixed-width form, so comparing two of them as
// text gives the same result as comparing the moments. The sorts and "latest" picks below compare
// created_time as strings and need that form.
QString iso(const QDateTime& t) {
  return t.toUTC().toString(Qt::ISODateWithMs);
}
// Reads a field without throwing: a missing key or null gives an empty string, a string gives its
// contents, and anything else gives its JSON text, so 48 becomes "48" and an object becomes its
// compact dump. Callers treat empty as "not given", and the vote route uses the dump to read
// block_data in either form.
QString text(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// All state the routes share. Likes, participants, votes and presence are keyed by record id and
// kept outside the record, and view() joins them in when a record is sent. Marking a record
// deleted leaves its entries here in place.
struct Store {
  std::vector<Json> records;  // newest last
  std::vector<Json> comments;
  QHash<QString, QSet<QString>> likes;                               // record id → user ids
  QHash<QString, QStringList> participants;                          // matter id → user ids
  // The inner map holds one option per user, so a second vote replaces the first and the total
  // cannot count anybody twice.
  QHash<QString, QMap<QString, QString>> votes;                      // record id → user id → option key
  // An entry whose time has passed may still be here. "/focus/present" filters by the time when it
  // reads, and nothing sweeps the map.
  QHash<QString, QMap<QString, QPair<QString, QDateTime>>> present;  // matter id → user → (name, until)
  // Incremented before use and shared by records and comments, so the first generated id ends in
  // 501. The seeded numbers all lie below that, which keeps new ids from clashing with them.
  int nextId = 500;
};

// The seed is built on the first call, so the relative ages and deadlines count from that moment
// rather than from program start. The initialiser works on its local Store and must not call
// store() itself, since re-entering a static's initialisation is undefined.
Store& store() {
  static Store s = [] {
    Store d;
    auto& r = d.records;
    r.push_back(standinRecord("r101", "1002", "t1", "Release checklist for Friday", 30, 15,
                              {{"items", Json::array({{{"text", "Freeze the API"}, {"done", true}},
                                                      {{"text", "Write the notes"}, {"done", false}},
                                                      {{"text", "Tag the build"}, {"done", false}}})}}));
    r.push_back(standinRecord("r102", "1003", "t1", "Halfway through and still hooked.", 20, 17,
                              {{"title", "Dune"},
                               {"author", "Frank Herbert"},
                               {"status", "doing"},
                               {"progress", 48},
                               {"rating", 5}}));
    // The totals are written by hand and have to agree with the sessions above them: 52 + 21
    // active minutes make 73, over two sessions in one project. Change a session and the totals
    // need changing too.
    Json footprint =
        standinRecord("r103", "1004", "t1", "", 3, 25,
                      {{"source", "claude_code"},
                       {"sessions", Json::array({{{"start", standinHoursAgo(5).toStdString()},
                                                  {"end", standinHoursAgo(4).toStdString()},
                                                  {"project", "quarn-server"},
                                                  {"title", "Paged the comment replies"},
                                                  {"turns", 14},
                                                  {"activeMin", 52},
                                                  {"commits", Json::array({"Page comment replies"})}},
                                                 {{"start", standinHoursAgo(3.5).toStdString()},
                                                  {"end", standinHoursAgo(3).toStdString()},
                                                  {"project", "quarn-server"},
                                                  {"title", "Fixed the vote deadline check"},
                                                  {"turns", 6},
                                                  {"activeMin", 21}}})},
                       {"totals", {{"sessions", 2}, {"minutes", 73}, {"projects", 1}}}});
    r.push_back(footprint);
    // The option keys o0 to o2 are what a vote must name. The votes seeded for r104 further down
    // use the same keys, so renaming one here leaves those votes pointing at nothing.
    Json vote = standinRecord("r104", "1005", "t1", "Team lunch on Friday: where?", 6, 24,
                              {{"options", Json::array({{{"key", "o0"}, {"label", "Hotpot"}},
                                                        {{"key", "o1"}, {"label", "Noodles"}},
                                                        {{"key", "o2"}, {"label", "Dumplings"}}})}});
    // tallyOf treats a record without a true "joinable" as closed, so this flag together with the
    // deadline two days ahead is what keeps the poll open for voting.
    vote["joinable"] = true;
    vote["matter_kind"] = 2;
    vote["matter_deadline"] = iso(QDateTime::currentDateTimeUtc().addDays(2)).toStdString();
    r.push_back(vote);
    Json streak = standinRecord("r105", "1002", "t1", "Run 5 km every morning", 10);
    streak["joinable"] = true;
    streak["matter_kind"] = 1;
    streak["matter_deadline"] = iso(QDateTime::currentDateTimeUtc().addDays(20)).toStdString();
    // view() overwrites this count with the size of the participants entry for r105, also two
    // people, so the two are best changed together.
    streak["participate_count"] = 2;
    streak["matter_last_name"] = "Zhou Yi";
    streak["matter_last_text"] = "5.2 km in the rain";
    r.push_back(streak);
    r.push_back(standinRecord("r106", kMyUserId, "t1", "Deep work on the sign-in flow", 2, 20,
                              {{"minutes", 50}, {"label", "Sign-in flow"}}));
    // The goal's period is already running: it began three days ago and ends in 25, a span of 28
    // days.
    Json goal = standinRecord("r107", kMyUserId, "t1", "Ship the desktop client", 1);
    goal["record_type"] = 2;
    goal["color"] = "4283979478";
    goal["okr_from"] = iso(QDateTime::currentDateTimeUtc().addDays(-3)).toStdString();
    goal["okr_to"] = iso(QDateTime::currentDateTimeUtc().addDays(25)).toStdString();
    r.push_back(goal);
    r.push_back(standinRecord("r201", "1003", "t2",
                              "\"We suffer more often in imagination than in reality.\"", 26, 18,
                              {{"source", "Seneca"}}));
    r.push_back(standinRecord("r202", "1002", "t2", "A good read on habits", 8, 23,
                              {{"url", "https://example.org/habits"}, {"title", "Tiny habits that stick"}}));
    r.push_back(standinRecord("r301", "1004", "t3", "Morning run", 12, 14,
                              {{"name", "Run"}, {"value", 6.5}, {"unit", "km"}}));
    r.push_back(standinRecord("r302", kMyUserId, "t3", "Half marathon", 4, 10,
                              {{"target", "2027-04-12T00:00:00.000"}}));
    Json rain = standinRecord("r108", "1006", "t1",
                              "今天把设计稿的第二版交出去了 🎉 改了三轮配色，终于把卡片的阴影调到满意。"
                              "下午和后端对了一下评论分页的接口，明天开始写动效。顺便拍了两张窗外的晚霞，"
                              "杭州最近的天气真的太好了 ☀️🌇",
                              0.5);
    // Holds indexes into standinPictureKeys(), not file data. view() turns them into "files"
    // entries and drops this key, so the address is worked out when the record is sent and not
    // when it is seeded.
    rain["standin_pictures"] = Json::array({0, 1});
    r.push_back(rain);
    r.push_back(
        standinRecord("r109", "1007", "t1",
                      "Spent the morning chasing a flaky test 🐛 — turned out the clock was never injected. "
                      "下午重构了同步逻辑，现在每个请求都带着自己的代数，晚到的回答直接丢掉。"
                      "Tomorrow: benchmarks, then the release notes. 💪",
                      0.15));
    // An empty team makes this a personal record. It shows up in the user's "today" and in "memos"
    // asked for without a team, while the team feed and the partner updates pass it by.
    Json myToday = standinRecord("r403", kMyUserId, "",
                                 "Morning walk by the lake, then straight into the wall views 🚶", 0.2);
    myToday["permissions"] = 2;
    myToday["standin_pictures"] = Json::array({2});
    r.push_back(myToday);
    // One session that spans 1.5 to 0.4 hours ago, which is 66 minutes, of which 61 count as
    // active. The totals repeat the 61.
    Json myFootprint =
        standinRecord("r402", kMyUserId, "", "", 0.3, 25,
                      {{"source", "claude_code"},
                       {"sessions", Json::array({{{"start", standinHoursAgo(1.5).toStdString()},
                                                  {"end", standinHoursAgo(0.4).toStdString()},
                                                  {"project", "quarn-desktop"},
                                                  {"title", "Built the space feed holders"},
                                                  {"turns", 22},
                                                  {"activeMin", 61},
                                                  {"commits", Json::array({"Add the space feed"})}}})},
                       {"totals", {{"sessions", 1}, {"minutes", 61}, {"projects", 1}}}});
    myFootprint["permissions"] = 2;
    r.push_back(myFootprint);
    Json mine = standinRecord("r401", kMyUserId, "", "Slept well, feeling good", 5, 11, {{"mood", 4}});
    mine["permissions"] = 2;
    r.push_back(mine);

    // An empty root marks a top-level comment; a reply names the top comment of its thread in root
    // and the comment it answers in replyTo. The stored reply_count of 0 is only a placeholder,
    // since commentPage counts the replies anew for each answer.
    auto comment = [&](const char* id, const char* content, const char* user, const char* text, double hours,
                       const char* root = "", const char* replyTo = "", const char* replyUser = "") {
      const StandinMember m = standinMember(QString::fromLatin1(user));
      d.comments.push_back({{"id", id},
                            {"content_id", content},
                            {"user_id", user},
                            {"content", text},
                            {"reply_user_id", replyUser},
                            {"reply_comment_id", replyTo},
                            {"root_comment_id", root},
                            {"user_name", m.name},
                            {"user_nickname", m.nickname},
                            {"reply_count", 0},
                            {"files", Json::array()},
                            {"created_time", standinHoursAgo(hours).toStdString()}});
    };
    comment("c1", "r101", "1003", "Notes are half done, I'll finish them tonight.", 28);
    // Root and answered comment are both c1, as this is the first reply of that thread.
    // "/comment/replies" finds it through the root alone.
    comment("c2", "r101", kMyUserId, "Thanks! Ping me for the tag.", 27, "c1", "c1", "1003");
    comment("c3", "r102", "1002", "The second book is even better.", 18);
    comment("c4", "r106", "1004", "Nice streak of focus.", 1.5);
    // A long discussion on r102: 44 top-level comments in two languages, one thread of 24 replies.
    static const char* const kLines[] = {
        "Which translation are you reading?",
        "我也在读，第二部更精彩 📚",
        "Chapter 12 blew my mind 🤯",
        "这一段描写沙漠的文字真美，读了三遍。",
        "Spice must flow 🌶️",
        ("A long line to see wrapping: the ecology chapters read like a field guide to a planet that never "
         "existed, and yet every detail of water, sand and wind feels measured and true."),
        "周末读书会一起聊聊？☕",
        "<b>hi</b> <img src=\"https://example.org/x.png\">"};
    // Each id is copied into the comment's JSON during the call, so the vector may grow and move
    // its strings between rounds without harm.
    static std::vector<std::string> ids;
    for (int i = 0; i < 44; ++i) {
      ids.push_back("d" + std::to_string(i));
      const char* users[] = {"1002", "1004", "1005", kMyUserId};
      // Ages fall by a quarter of an hour per step, from 17.5 hours for d0 to 17.5 - 43 × 0.25 =
      // 6.75 hours for d43. That makes d43 the newest top-level comment and puts it first on page
      // one, where the long thread is easy to reach.
      comment(ids.back().c_str(), "r102", users[i % 4], kLines[i % 8], 17.5 - i * 0.25);
    }
    static std::vector<std::string> replyIds;
    for (int i = 0; i < 24; ++i) {
      replyIds.push_back("dr" + std::to_string(i));
      const char* users[] = {"1004", kMyUserId, "1005"};
      // Every reply keeps d43 as its root but answers the reply before it, the first one answering
      // d43 itself. The ages run from 6 down to 3.7 hours, all later than d43, so the thread reads
      // in order. Its 24 replies take three pages: 10, 10 and 4.
      comment(replyIds.back().c_str(), "r102", users[i % 3],
              i % 2 ? "同意 👍" : "Agreed, and the appendix too.", 6 - i * 0.1, "d43",
              i == 0 ? "d43" : replyIds[std::size_t(i - 1)].c_str(), "1003");
    }
    d.participants["r105"] = {"1002", "1004"};
    d.participants["r104"] = {"1005"};
    // Gives a starting tally of one vote each for o0 and o1. No entry exists for the signed-in
    // user, so "mine" starts out empty.
    d.votes["r104"] = {{"1005", "o0"}, {"1002", "o1"}};
    return d;
  }();
  return s;
}

}  // namespace

// Appending can move the whole vector, so a pointer obtained from findRecord or collected from the
// records must not be used after this call.
void addStandinRecord(const Json& record) {
  store().records.push_back(record);
}

// Sets or clears a person's presence in one call: an end time that is now or past removes the
// entry, a later one adds it or replaces the name and time already there.
void setStandinPresence(const QString& matterId, const QString& userId, const QString& name,
                        const QDateTime& until) {
  if (until <= QDateTime::currentDateTimeUtc())
    store().present[matterId].remove(userId);
  else
    store().present[matterId].insert(userId, {name, until.toUTC()});
}

// Replaces the whole list instead of adding to it. An empty list still leaves an entry, so view()
// then reports a participate_count of 0 rather than the number stored in the record.
void setStandinParticipants(const QString& matterId, const QStringList& userIds) {
  store().participants[matterId] = userIds;
}

// Replaces all votes of the record, the signed-in user's included. Option keys are stored as
// given; only the "/vote" route compares them with the poll's options.
void setStandinVotes(const QString& recordId, const QMap<QString, QString>& optionByUser) {
  store().votes[recordId] = optionByUser;
}

namespace {

// Treats a deleted record as missing, which is why routes that look records up here answer "not
// found" after a delete. The pointer leads into the store's vector, so edits through it persist,
// and it stays valid only until a record is appended.
Json* findRecord(const QString& id) {
  for (Json& r : store().records)
    if (text(r, "id") == id && !r.value("is_deleted", false)) return &r;
  return nullptr;
}

// A record as the signed-in user sees it: counts and the viewer's own flags filled in.
Json view(const Json& r) {
  // Works on a copy, so the counts and flags below are computed for this answer and never written
  // back to the store.
  Json v = r;
  const QString id = text(r, "id");
  v["viewer_liked"] = store().likes.value(id).contains(QString::fromLatin1(kMyUserId));
  v["appreciate_count"] = store().likes.value(id).size();
  int comments = 0;
  // Replies count as well as top-level comments. For the seeded r102 that is 1 + 44 + 24 = 69.
  for (const Json& c : store().comments)
    if (text(c, "content_id") == id) ++comments;
  v["comment_count"] = comments;
  // Only a record with a participants entry has its count replaced; others keep the number they
  // carry. Reading with value() matters here, because operator[] would create an empty entry and
  // turn a stored count into 0.
  if (store().participants.contains(id)) v["participate_count"] = store().participants.value(id).size();
  if (v.contains("standin_pictures")) {
    Json files = Json::array();
    const QString domain = servingService ? servingService->endpoint() : QString();
    for (const Json& index : v["standin_pictures"]) {
      // The full key goes out as base_path, while its last segment serves as id and file name:
      // "a/b/c.jpg" gives "c.jpg".
      const QString key = standinPictureKeys().value(index.get<int>());
      const QString name = key.section(u'/', -1);
      files.push_back({{"id", name.toStdString()},
                       {"storage_file_name", name.toStdString()},
                       {"file_name", name.toStdString()},
                       {"domain", domain.toStdString()},
                       {"base_path", key.toStdString()},
                       {"suffix", "jpg"},
                       {"file_size", 0},
                       {"content_type", "image/jpeg"}});
    }
    // Removed only after the loop, which is still iterating over this array. The key is internal
    // and clients get "files" instead.
    v.erase("standin_pictures");
    v["files"] = files;
    v["file_type"] = 2;
  }
  // Ranging over a QMap yields its values, here the option keys; the user ids are the map's keys.
  // An option without votes does not appear in vote_counts, so a reader has to take a missing key
  // as 0.
  if (store().votes.contains(id)) {
    Json counts = Json::object();
    for (const QString& option : store().votes.value(id)) {
      const std::string key = option.toStdString();
      counts[key] = counts.value(key, 0) + 1;
    }
    v["vote_counts"] = counts;
    // Empty text when the user has not voted.
    v["vote_mine"] = store().votes.value(id).value(QString::fromLatin1(kMyUserId)).toStdString();
  }
  return v;
}

bool pocketOnly(const FakeRequest& r) {
  return r.queryValue("pocket") == QLatin1String("only");
}
// A record without block_type counts as 0 and so is not a pocket record.
bool isPocket(const Json& r) {
  return r.value("block_type", 0) == 25;
}

// Newest first.
Json listOf(std::vector<const Json*> rows) {
  // Sorts the pointers only, so the store keeps its order. Records with equal times may come out
  // in either order, because std::sort is not stable.
  std::sort(rows.begin(), rows.end(),
            [](const Json* a, const Json* b) { return text(*a, "created_time") > text(*b, "created_time"); });
  Json list = Json::array();
  for (const Json* r : rows) list.push_back(view(*r));
  return Json{{"contents", list}};
}

FakeResponse notFound() {
  return FakeResponse::error(404, 40410, QStringLiteral("content_not_found"));
}
FakeResponse badRequest(const char* reason) {
  return FakeResponse::error(400, 40000, QString::fromLatin1(reason));
}

// Anything but a JSON object becomes an empty object. Handlers can then use value() and contains()
// directly, and a malformed body fails their ordinary checks for missing fields.
Json bodyOf(const FakeRequest& r) {
  Json b = r.json();
  return b.is_object() ? b : Json::object();
}

// Expects the prefix to end in a slash: "/api/v1/content/r101" without its first 16 characters
// leaves "r101".
QString idFromPath(const FakeRequest& r, const QString& prefix) {
  return r.path.mid(prefix.size());
}

// Replies come oldest first; top-level comments newest first (`newestFirst`).
Json commentPage(std::vector<const Json*> rows, const FakeRequest& r, bool newestFirst = false) {
  std::sort(rows.begin(), rows.end(), [newestFirst](const Json* a, const Json* b) {
    return newestFirst ? text(*a, "created_time") > text(*b, "created_time")
                       : text(*a, "created_time") < text(*b, "created_time");
  });
  // page_state is simply the offset of the next row as decimal text. Missing or unreadable text
  // converts to 0, and a negative offset is raised to 0, so both give the first page.
  const int offset = qMax(0, r.queryValue("page_state").toInt());
  Json list = Json::array();
  // An offset beyond the last row skips the loop and yields an empty list without a next page.
  for (int i = offset; i < int(rows.size()) && i < offset + kPageSize; ++i) {
    Json c = *rows[std::size_t(i)];
    int replies = 0;
    // Looks through all stored comments and not just the rows of this page, because the replies to
    // a top-level comment are not among the rows being paged.
    for (const Json& other : store().comments)
      if (text(other, "root_comment_id") == text(c, "id")) ++replies;
    c["reply_count"] = replies;
    list.push_back(c);
  }
  Json page{{"comments", list}};
  // Present only while rows remain, and its absence ends the paging. With 45 rows the answers
  // carry 10, 20, 30 and 40; at offset 40 the sum 50 is past the end and the key is left out.
  if (offset + kPageSize < int(rows.size())) page["next_page_state"] = std::to_string(offset + kPageSize);
  return page;
}

// Counts the votes and decides whether the poll is over, both for the GET route and for the check
// before a vote is accepted. An id without a record yields no deadline and "closed" false, so the
// callers look the record up first.
Json tallyOf(const QString& id) {
  const Json* r = findRecord(id);
  Json counts = Json::object();
  int total = 0;
  for (const QString& option : store().votes.value(id)) {
    const std::string key = option.toStdString();
    counts[key] = counts.value(key, 0) + 1;
    ++total;
  }
  int best = 0;
  // The highest count of any option, or 0 when nobody has voted.
  for (auto it = counts.begin(); it != counts.end(); ++it) best = std::max(best, it->get<int>());
  const QString deadline = r ? text(*r, "matter_deadline") : QString();
  // Either of two things closes a poll: "joinable" being false or absent, or a deadline that has
  // passed. A poll without a deadline stays open until its author ends it.
  const bool closed = r && (!r->value("joinable", false) ||
                            (!deadline.isEmpty() && QDateTime::fromString(deadline, Qt::ISODateWithMs) <
                                                        QDateTime::currentDateTimeUtc()));
  // Stays empty while the poll is open. After closing, every option that reaches the best count is
  // listed, so a tie has several winners: o0 and o1 with one vote each give both keys.
  Json winners = Json::array();
  if (closed)
    for (auto it = counts.begin(); it != counts.end(); ++it)
      if (it->get<int>() == best && best > 0) winners.push_back(it.key());
  return Json{{"counts", counts},
              {"total", total},
              {"mine", store().votes.value(id).value(QString::fromLatin1(kMyUserId)).toStdString()},
              {"closed", closed},
              {"deadline", deadline.isEmpty() ? Json() : Json(deadline.toStdString())},
              {"winners", winners}};
}

void installRecordRoutes(quarn::test::FakeService& service) {
  // POST "/standin/records/now" {"user_id", "team_id", "content"}: that member posts a plain
  // record at once (from another device), so the next reload brings it.
  service.on("POST", "/standin/records/now", [](const FakeRequest& r) {
    const Json body = bodyOf(r);
    const QString user = text(body, "user_id");
    // Only the user is required. Without a team_id the new record is a personal one.
    if (user.isEmpty()) return badRequest("user_id_required");
    const QString id = QStringLiteral("r%1").arg(++store().nextId);
    // The toUtf8() temporaries live until the end of this full statement, which keeps the
    // constData() pointers valid during standinRecord. Storing such a pointer in a variable first
    // would leave it dangling.
    addStandinRecord(standinRecord(id.toUtf8().constData(), user.toUtf8().constData(),
                                   text(body, "team_id").toUtf8().constData(), text(body, "content"), 0));
    return FakeResponse::ok(Json{{"id", id.toStdString()}});
  });
  service.on("GET", kApi + "/content/team", [](const FakeRequest& r) {
    const QString team = r.queryValue("team_id");
    const auto space = standinSpaces().constFind(team);
    // An unknown space is an error, whereas a known space without matching records gives an empty
    // list.
    if (space == standinSpaces().constEnd())
      return FakeResponse::error(404, 40401, QStringLiteral("space_not_found"));
    const QString group = r.queryValue("group_id");
    // Without group_id all members of the space qualify. A group the space does not have gives an
    // empty list, so no record passes the filter below.
    const QStringList allowed = group.isEmpty() ? space->members : space->groupMembers.value(group);
    // The latest record of each member.
    QHash<QString, const Json*> latest;
    // The map keeps pointers into the store, which is fine because nothing is appended before the
    // answer is built from them.
    for (const Json& rec : store().records) {
      if (rec.value("is_deleted", false) || text(rec, "team_id") != team) continue;
      if (pocketOnly(r) && !isPocket(rec)) continue;
      const QString user = text(rec, "user_id");
      if (!allowed.contains(user)) continue;
      const Json* known = latest.value(user);
      // The comparison is strict, so of two records with the same time the one stored first stays.
      if (!known || text(rec, "created_time") > text(*known, "created_time")) latest.insert(user, &rec);
    }
    return FakeResponse::ok(listOf({latest.begin(), latest.end()}));
  });

  service.on("GET", kApi + "/content/today", [](const FakeRequest& r) {
    // Minutes east of UTC, as sent by the client; without the parameter the day is the UTC day.
    // With 480, a record created at 17:30 UTC is shifted to 01:30 and belongs to the next date.
    const int offsetMin = r.queryValue("tz_offset_min").toInt();
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(offsetMin * 60).date();
    std::vector<const Json*> rows;
    for (const Json& rec : store().records) {
      if (rec.value("is_deleted", false) || text(rec, "user_id") != QLatin1String(kMyUserId)) continue;
      if (pocketOnly(r) && !isPocket(rec)) continue;
      const QDateTime created = QDateTime::fromString(text(rec, "created_time"), Qt::ISODateWithMs);
      // The creation time gets the same shift as the current time above. Shifting just one of them
      // would compare dates from two different zones.
      if (created.addSecs(offsetMin * 60).date() == today) rows.push_back(&rec);
    }
    return FakeResponse::ok(listOf(rows));
  });

  service.on("GET", kApi + "/content/memos", [](const FakeRequest& r) {
    const QString user = r.queryValue("user_id");
    const QString team = r.queryValue("team_id");
    std::vector<const Json*> rows;
    for (const Json& rec : store().records) {
      // Both fields must match exactly, so a request without team_id lists the user's personal
      // records, whose team is empty.
      if (rec.value("is_deleted", false) || text(rec, "user_id") != user || text(rec, "team_id") != team)
        continue;
      if (pocketOnly(r) && !isPocket(rec)) continue;
      rows.push_back(&rec);
    }
    return FakeResponse::ok(listOf(rows));
  });

  // Runs all its checks before it takes an id or touches the store, so a refused post leaves no
  // trace. The answer is the view of the stored record, ready for the client to show.
  service.on("POST", kApi + "/content", [](const FakeRequest& r) {
    const Json b = bodyOf(r);
    const QString team = text(b, "team_id");
    // Only a non-empty array counts as attachments. The contains() test has to come first, since
    // operator[] on a const Json must not be given a missing key.
    const bool hasFiles = b.contains("files") && b["files"].is_array() && !b["files"].empty();
    // Blank text is refused only when there are neither files nor a block type. A record such as
    // r402, with no text but a block_type of 25, passes.
    if (text(b, "content").trimmed().isEmpty() && !hasFiles && b.value("block_type", 0) == 0)
      return badRequest("content_or_attachment_required");
    if (!team.isEmpty()) {
      const auto space = standinSpaces().constFind(team);
      if (space == standinSpaces().constEnd())
        return FakeResponse::error(404, 40401, QStringLiteral("space_not_found"));
      // In a space with post_admin_only set, only its admins may post; a space without the flag
      // accepts the post.
      if (space->team.value("post_admin_only", false) &&
          !space->admins.contains(QString::fromLatin1(kMyUserId)))
        return FakeResponse::error(403, 40301, QStringLiteral("space_admin_only_post"));
    } else if (b.value("permissions", 0) == 1) {
      // Permission value 1 needs a space, so it is refused when the record has no team.
      return badRequest("personal_cannot_post_space_only");
    }
    const QString id = QStringLiteral("r%1").arg(++store().nextId);
    // Starts from a complete default record, so fields the client leaves out still have values.
    // The client's fields are laid over it next.
    Json rec = standinRecord("", kMyUserId, "", "", 0);
    for (auto it = b.begin(); it != b.end(); ++it) rec[it.key()] = it.value();
    // Id, author and team are set after the client's fields have been copied. In the reverse order
    // a body containing "id" or "user_id" would replace them.
    rec["id"] = id.toStdString();
    rec["user_id"] = kMyUserId;
    rec["team_id"] = team.toStdString();
    if (!b.contains("file_type")) rec["file_type"] = hasFiles ? 2 : 1;
    if (!b.contains("record_type")) rec["record_type"] = 1;
    if (rec.value("joinable", false)) rec["participate_count"] = 1;
    // The author is the first participant of a joinable record. view() takes the count from this
    // list, so the answer shows 1 whatever number the body carried.
    if (rec.value("joinable", false)) store().participants[id] = {QString::fromLatin1(kMyUserId)};
    store().records.push_back(rec);
    return FakeResponse::ok(view(rec));
  });

  service.on("PUT", kApi + "/content/memo", [](const FakeRequest& r) {
    const Json b = bodyOf(r);
    Json* rec = findRecord(text(b, "id"));
    if (!rec) return notFound();
    // Only the author may edit, except for records of block_type 15, which the signed-in user may
    // change whoever wrote them.
    if (text(*rec, "user_id") != QLatin1String(kMyUserId) && (*rec).value("block_type", 0) != 15)
      return FakeResponse::error(403, 40302, QStringLiteral("no_permission_to_edit"));
    // The new block_data replaces the old one as a whole, so a client has to send every part it
    // wants to keep.
    if (b.contains("block_data")) (*rec)["block_data"] = b["block_data"];
    // Empty or missing content leaves the text as it is; this route cannot blank it. The
    // updated_time set next is what "/content/activity" reports for an edit.
    if (!text(b, "content").isEmpty()) (*rec)["content"] = b["content"];
    (*rec)["updated_time"] = iso(QDateTime::currentDateTimeUtc()).toStdString();
    return FakeResponse::ok(Json::object());
  });

  service.on("PUT", kApi + "/content/permission", [](const FakeRequest& r) {
    const Json b = bodyOf(r);
    Json* rec = findRecord(text(b, "id"));
    if (!rec) return notFound();
    if (text(*rec, "user_id") != QLatin1String(kMyUserId))
      return FakeResponse::error(403, 40302, QStringLiteral("no_permission_to_edit"));
    // Asked after the ownership check and before the value is looked at, so a record that refuses
    // changes answers 403 even when the value is invalid.
    if (refusesVisibilityChange(text(b, "id")))
      return FakeResponse::error(403, 40303, QStringLiteral("invalid_visibility_range"));
    // A missing field turns into null and fails the integer test, so it gets the same answer as a
    // value outside 0 to 2.
    const Json p = b.value("permissions", Json());
    if (!p.is_number_integer() || p.get<int>() < 0 || p.get<int>() > 2)
      return badRequest("invalid_permissions_value");
    (*rec)["permissions"] = p;
    return FakeResponse::ok(Json::object());
  });

  // GET and DELETE "/content/" + id (the fixed paths above take precedence over this prefix).
  service.onPrefix("GET", kApi + "/content/", [](const FakeRequest& r) {
    const Json* rec = findRecord(idFromPath(r, kApi + "/content/"));
    return rec ? FakeResponse::ok(view(*rec)) : notFound();
  });
  // Marks the record instead of erasing it: findRecord stops returning it, while its comments,
  // likes and votes stay in the store. Nothing is shifted in the vector, so pointers to other
  // records keep their targets.
  service.onPrefix("DELETE", kApi + "/content/", [](const FakeRequest& r) {
    Json* rec = findRecord(idFromPath(r, kApi + "/content/"));
    if (!rec) return notFound();
    if (text(*rec, "user_id") != QLatin1String(kMyUserId))
      return FakeResponse::error(403, 40303, QStringLiteral("no_permission_to_delete"));
    (*rec)["is_deleted"] = true;
    return FakeResponse::ok(Json::object());
  });

  // Gives one time per record, so a client can tell what has changed without loading it. Unknown
  // or deleted ids are left out of the answer and do not make the request fail.
  service.on("GET", kApi + "/content/activity", [](const FakeRequest& r) {
    Json activity = Json::object();
    for (const QString& id : r.queryValue("ids").split(u',', Qt::SkipEmptyParts)) {
      const Json* rec = findRecord(id);
      if (!rec) continue;
      // Starts from the last edit and moves forward to the newest comment or reply. An
      // appreciation by the signed-in user does not change the result, as it touches neither.
      QDateTime last = QDateTime::fromString(text(*rec, "updated_time"), Qt::ISODateWithMs);
      for (const Json& c : store().comments)
        if (text(c, "content_id") == id)
          last = std::max(last, QDateTime::fromString(text(c, "created_time"), Qt::ISODateWithMs));
      activity[id.toStdString()] = last.toMSecsSinceEpoch();
    }
    return FakeResponse::ok(Json{{"activity", activity}});
  });

  // One body for both directions. POST carries the record id in its JSON and DELETE in the query.
  // The likes are a set, so repeating either request changes nothing. The handlers below capture
  // this lambda by copy because the local one is gone once the installer returns.
  auto appreciate = [](const FakeRequest& r, bool on) {
    const QString id =
        r.method == QLatin1String("POST") ? text(bodyOf(r), "content_id") : r.queryValue("content_id");
    if (!findRecord(id)) return notFound();
    if (on)
      store().likes[id].insert(QString::fromLatin1(kMyUserId));
    else
      store().likes[id].remove(QString::fromLatin1(kMyUserId));
    return FakeResponse::ok(Json::object());
  };
  service.on("POST", kApi + "/appreciate",
             [appreciate](const FakeRequest& r) { return appreciate(r, true); });
  service.on("DELETE", kApi + "/appreciate",
             [appreciate](const FakeRequest& r) { return appreciate(r, false); });
}

// The record's author answers each comment the user leaves on a teammate's record: a reply in
// the comment's thread and a live "replied to you" notice, about 10 s later or at once on
// POST "/standin/replies/now".
constexpr std::chrono::seconds kReplyAfter{10};
// Filled by scheduleAuthorReply and emptied by either the timer or the "now" route. Whoever
// removes an id from here writes the reply, so each queued comment is handled once.
QStringList& pendingReplies() {
  static QStringList ids;  // the user's comment ids, oldest first
  return ids;
}

void authorReplies(const QString& commentId) {
  const auto& all = store().comments;
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const Json& c) { return text(c, "id") == commentId; });
  if (it == all.end()) return;  // deleted meanwhile
  // A copy, because the push_back below adds to the same vector and may move its elements, which
  // would leave the iterator dangling. The record pointer is not affected, as records live in
  // another vector.
  const Json mine = *it;
  const Json* rec = findRecord(text(mine, "content_id"));
  if (!rec || rec->value("is_deleted", false)) return;
  const QString author = text(*rec, "user_id");
  // Nobody answers when the user comments on a record of their own. New comments are queued
  // without this check, so it has to be made here.
  if (author == QLatin1String(kMyUserId)) return;
  const StandinMember m = standinMember(author);
  const QString said = text(mine, "content");
  // One Han character is enough to choose the Chinese reply, so "Nice 好" is answered in Chinese.
  const bool chinese =
      std::any_of(said.cbegin(), said.cend(), [](QChar ch) { return ch.script() == QChar::Script_Han; });
  const std::string reply =
      chinese ? "收到，谢谢！我晚点再看看 🙏" : "Thanks, good point! I'll look at it later 🙏";
  // Threads stay one level deep. An answer to a top-level comment takes that comment as its root,
  // and an answer to a reply takes over the reply's root, which is how "/comment/replies" finds
  // the entire thread in one pass.
  const QString root = text(mine, "root_comment_id").isEmpty() ? commentId : text(mine, "root_comment_id");
  store().comments.push_back({{"id", QStringLiteral("c%1").arg(++store().nextId).toStdString()},
                              {"content_id", mine["content_id"]},
                              {"user_id", author.toStdString()},
                              {"content", reply},
                              {"reply_user_id", kMyUserId},
                              {"reply_comment_id", commentId.toStdString()},
                              {"root_comment_id", root.toStdString()},
                              {"user_name", m.name},
                              {"user_nickname", m.nickname},
                              {"reply_count", 0},
                              {"files", Json::array()},
                              {"created_time", iso(QDateTime::currentDateTimeUtc()).toStdString()}});
  // Sent after the reply is stored, so a client that reloads the thread on this notice finds the
  // reply there.
  const Json notice = {
      {"kind", "common"},    {"common_message_type", 2},     {"from_user_id", author.toStdString()},
      {"from_name", m.name}, {"team_id", (*rec)["team_id"]}, {"content_id", mine["content_id"]},
      {"content", reply}};
  if (servingService) servingService->sendToWebSockets(QByteArray::fromStdString(notice.dump()));
}

void scheduleAuthorReply(const QString& commentId) {
  pendingReplies() << commentId;
  // The service is the timer's context object, so the call is dropped if the service is destroyed
  // first. It runs from the event loop; without a running loop only the "now" route delivers
  // replies.
  QTimer::singleShot(kReplyAfter, servingService, [commentId] {
    // removeOne returns false when the "now" route has already taken the id, and the timer then
    // does nothing.
    if (pendingReplies().removeOne(commentId)) authorReplies(commentId);
  });
}

void installCommentRoutes(quarn::test::FakeService& service) {
  service.on("POST", "/standin/replies/now", [](const FakeRequest&) {
    // The queue is emptied before the replies are written, so timers still running find nothing
    // left. The number returned is how many ids were taken; a comment deleted meanwhile counts
    // even though it gets no reply.
    const QStringList due = std::exchange(pendingReplies(), {});
    for (const QString& id : due) authorReplies(id);
    return FakeResponse::ok(Json{{"replies", due.size()}});
  });

  service.on("GET", kApi + "/comment/top", [](const FakeRequest& r) {
    const QString id = r.queryValue("content_id");
    if (id.isEmpty()) return badRequest("content_id_required");
    std::vector<const Json*> rows;
    // A record id that matches nothing yields an empty page, not a 404. Replies are skipped here
    // and reach the client through "/comment/replies".
    for (const Json& c : store().comments)
      if (text(c, "content_id") == id && text(c, "root_comment_id").isEmpty()) rows.push_back(&c);
    return FakeResponse::ok(commentPage(rows, r, true));
  });

  service.on("GET", kApi + "/comment/replies", [](const FakeRequest& r) {
    const QString root = r.queryValue("root_id");
    if (root.isEmpty()) return badRequest("root_id_required");
    std::vector<const Json*> rows;
    for (const Json& c : store().comments)
      if (text(c, "root_comment_id") == root) rows.push_back(&c);
    return FakeResponse::ok(commentPage(rows, r));
  });

  service.on("POST", kApi + "/comment", [](const FakeRequest& r) {
    const Json b = bodyOf(r);
    const QString body = text(b, "comment");
    // Trimming is only for this test; accepted text is stored with its spaces.
    if (body.trimmed().isEmpty()) return badRequest("comment_content_empty");
    // size() counts UTF-16 units and not visible characters. An emoji outside the basic plane
    // takes two, so 250 of them fill the limit exactly.
    if (body.size() > 500) return badRequest("comment_too_long_500");
    if (!findRecord(text(b, "content_id"))) return notFound();
    const StandinMember me = standinMember(QString::fromLatin1(kMyUserId));
    // Name and nickname are copied into the comment, the same shape as the seeded ones, so
    // commentPage can send it without looking the member up.
    Json c{{"id", QStringLiteral("c%1").arg(++store().nextId).toStdString()},
           {"content_id", b["content_id"]},
           {"user_id", kMyUserId},
           {"content", body.toStdString()},
           {"reply_user_id", text(b, "reply_user_id").toStdString()},
           {"reply_comment_id", text(b, "reply_comment_id").toStdString()},
           {"root_comment_id", text(b, "root_comment_id").toStdString()},
           {"user_name", me.name},
           {"user_nickname", me.nickname},
           {"reply_count", 0},
           {"files", Json::array()},
           {"created_time", iso(QDateTime::currentDateTimeUtc()).toStdString()}};
    // Stored before the reply is scheduled, since authorReplies finds the comment again by its id.
    store().comments.push_back(c);
    scheduleAuthorReply(text(c, "id"));
    return FakeResponse::ok(c);
  });

  service.on("DELETE", kApi + "/comment", [](const FakeRequest& r) {
    const QString id = r.queryValue("id");
    auto& all = store().comments;
    const auto it = std::find_if(all.begin(), all.end(), [&](const Json& c) { return text(c, "id") == id; });
    if (it == all.end()) return FakeResponse::error(404, 40411, QStringLiteral("comment_not_found"));
    // Uses the iterator for the ownership check before the erase below invalidates it. Only the
    // user's own comments can be deleted.
    if (text(*it, "user_id") != QLatin1String(kMyUserId))
      return FakeResponse::error(403, 40303, QStringLiteral("no_permission_to_delete"));
    // Deleting a top-level comment takes its thread along, whoever wrote the replies; deleting a
    // reply removes just that one. Removing the seeded d43 erases 1 + 24 = 25 comments and brings
    // r102 from 69 down to 44.
    all.erase(std::remove_if(
                  all.begin(), all.end(),
                  [&](const Json& c) { return text(c, "id") == id || text(c, "root_comment_id") == id; }),
              all.end());
    return FakeResponse::ok(Json::object());
  });
}

void installMatterRoutes(quarn::test::FakeService& service) {
  service.on("GET", kApi + "/content/matters", [](const FakeRequest& r) {
    const QString team = r.queryValue("team_id");
    Json matters = Json::array();
    // Having a matter_kind is what makes a record a matter. Among the seeds that holds for r104
    // and r105.
    for (const Json& rec : store().records) {
      if (rec.value("is_deleted", false) || text(rec, "team_id") != team || !rec.contains("matter_kind"))
        continue;
      const QString id = text(rec, "id");
      // The participant count comes from the store and is 0 without an entry. "closed" follows
      // "joinable" alone, while tallyOf also takes the deadline into account.
      matters.push_back({{"matter_id", id.toStdString()},
                         {"team_id", team.toStdString()},
                         {"user_id", rec["user_id"]},
                         {"title", text(rec, "content").toStdString()},
                         {"kind", rec["matter_kind"]},
                         {"user_name", rec.value("user_name", "")},
                         {"participate_count", store().participants.value(id).size()},
                         {"created_time", rec["created_time"]},
                         {"closed", !rec.value("joinable", false)}});
    }
    return FakeResponse::ok(Json{{"matters", matters}});
  });

  // Clears "joinable", the one switch that "/participate", the matter list and tallyOf all read.
  // Closing a poll this way therefore stops further votes and makes its winners appear.
  service.on("POST", kApi + "/content/matter-close", [](const FakeRequest& r) {
    Json* rec = findRecord(text(bodyOf(r), "id"));
    if (!rec) return FakeResponse::error(404, 40412, QStringLiteral("matter_not_found"));
    if (text(*rec, "user_id") != QLatin1String(kMyUserId))
      return FakeResponse::error(403, 40304, QStringLiteral("only_initiator_or_admin_can_end"));
    (*rec)["joinable"] = false;
    return FakeResponse::ok(Json::object());
  });

  service.on("POST", kApi + "/participate", [](const FakeRequest& r) {
    const QString id = text(bodyOf(r), "content_id");
    const Json* rec = findRecord(id);
    if (!rec) return FakeResponse::error(404, 40412, QStringLiteral("matter_not_found"));
    if (!rec->value("joinable", false)) return badRequest("matter_already_ended");
    // Creates the list on the first join. The check that follows keeps a repeated request from
    // adding the user twice, which would raise the count shown by view().
    QStringList& people = store().participants[id];
    if (!people.contains(QString::fromLatin1(kMyUserId))) people << QString::fromLatin1(kMyUserId);
    return FakeResponse::ok(Json::object());
  });

  service.on("GET", kApi + "/participate", [](const FakeRequest& r) {
    Json list = Json::array();
    // An unknown or deleted record is not an error here; the list is whatever the store holds
    // under that id, possibly nothing.
    for (const QString& id : store().participants.value(r.queryValue("content_id")))
      list.push_back({{"user_id", id.toStdString()}});
    return FakeResponse::ok(Json{{"participants", list}});
  });

  service.on("GET", kApi + "/participate/joined", [](const FakeRequest& r) {
    const bool joined =
        store().participants.value(r.queryValue("content_id")).contains(QString::fromLatin1(kMyUserId));
    return FakeResponse::ok(Json{{"joined", joined}});
  });

  service.on("GET", kApi + "/content/matter-records", [](const FakeRequest& r) {
    const QString id = r.queryValue("id");
    Json list = Json::array();
    // Picks the records that name this matter in matter_id. They come in the order they were
    // stored, not sorted newest first as in the feeds.
    for (const Json& rec : store().records)
      if (!rec.value("is_deleted", false) && text(rec, "matter_id") == id) list.push_back(view(rec));
    return FakeResponse::ok(Json{{"records", list}});
  });

  service.on("POST", kApi + "/focus/enter", [](const FakeRequest& r) {
    const Json b = bodyOf(r);
    const QString id = text(b, "matter_id");
    const Json* rec = findRecord(id);
    if (!rec) return FakeResponse::error(404, 40413, QStringLiteral("focus_not_found"));
    // The default of -1 makes a record without matter_kind fail the test; only kind 3 can be
    // entered.
    if (rec->value("matter_kind", -1) != 3) return badRequest("not_a_focus_matter");
    // 25 minutes when none are given, kept within 1 to 600: a request for 0 gives 1 and one for
    // 1000 gives 600. The end time thus always lies ahead when it is stored.
    const int minutes = std::clamp(b.value("minutes", 25), 1, 600);
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(minutes * 60);
    // Entering again replaces the earlier name and end time, so the new session counts from now
    // and the remaining minutes are not added.
    store().present[id].insert(QString::fromLatin1(kMyUserId), {text(b, "name"), until});
    return FakeResponse::ok(Json{{"until", iso(until).toStdString()}});
  });

  service.on("POST", kApi + "/focus/leave", [](const FakeRequest& r) {
    // Leaving without having entered succeeds and changes nothing that a client can see.
    store().present[text(bodyOf(r), "matter_id")].remove(QString::fromLatin1(kMyUserId));
    return FakeResponse::ok(Json::object());
  });

  service.on("GET", kApi + "/focus/present", [](const FakeRequest& r) {
    Json list = Json::array();
    const auto people = store().present.value(r.queryValue("matter_id"));
    // People whose time has run out are skipped, so a session ends by itself even if nobody calls
    // "/focus/leave". In each entry "first" is the name and "second" the end time.
    for (auto it = people.begin(); it != people.end(); ++it)
      if (it->second > QDateTime::currentDateTimeUtc())
        list.push_back({{"user_id", it.key().toStdString()},
                        {"name", it->first.toStdString()},
                        {"until", iso(it->second).toStdString()}});
    return FakeResponse::ok(Json{{"present", list}});
  });

  service.on("GET", kApi + "/vote", [](const FakeRequest& r) {
    const QString id = r.queryValue("content_id");
    const Json* rec = findRecord(id);
    if (!rec) return notFound();
    // Only records of block_type 24 are polls; any other record answers "not_a_poll", even if the
    // store holds votes for it.
    if (rec->value("block_type", 0) != 24) return badRequest("not_a_poll");
    return FakeResponse::ok(tallyOf(id));
  });

  service.on("POST", kApi + "/vote", [](const FakeRequest& r) {
    const Json b = bodyOf(r);
    const QString id = text(b, "content_id");
    const Json* rec = findRecord(id);
    if (!rec) return notFound();
    if (rec->value("block_type", 0) != 24) return badRequest("not_a_poll");
    // Checked before the option, so a closed poll answers "poll_closed" whichever key was sent.
    if (tallyOf(id).value("closed", false)) return badRequest("poll_closed");
    const QString option = text(b, "option_key");
    // text() returns block_data as JSON text whether it is stored as a string or as an object, so
    // one parse covers both. If parsing fails the value is null, no option matches, and the vote
    // is refused as an invalid option.
    const Json data = parseBoundedJson(text(*rec, "block_data").toUtf8()).value_or(Json());
    bool known = false;
    if (data.is_object() && data.contains("options") && data["options"].is_array())
      for (const Json& o : data["options"])
        if (o.is_object() && text(o, "key") == option) known = true;
    if (!known) return badRequest("invalid_poll_option");
    // Voting again moves the vote. From the seeded tally of o0 and o1 with one each, a vote for o2
    // makes the total 3; changing it to o0 gives o0 two votes and the total stays 3.
    store().votes[id][QString::fromLatin1(kMyUserId)] = option;
    // Voting also makes the user a participant, once. On the seeded r104 this raises the list from
    // one person to two.
    QStringList& people = store().participants[id];
    if (!people.contains(QString::fromLatin1(kMyUserId))) people << QString::fromLatin1(kMyUserId);
    return FakeResponse::ok(Json::object());
  });
}

}  // namespace

// "/partner/updates": the latest record of each member who shares a group with the user.
void installPartnerRoutes(quarn::test::FakeService& service) {
  service.on("GET", kApi + "/partner/updates", [](const FakeRequest&) {
    const QString me = QString::fromLatin1(kMyUserId);
    // A set, so a member who shares several groups with the user yields one update. People who
    // share only the space, without a common group, are not included.
    QSet<QString> partners;
    for (const StandinSpace& space : standinSpaces())
      for (const QStringList& group : space.groupMembers)
        if (group.contains(me))
          for (const QString& m : group)
            if (m != me) partners.insert(m);
    QHash<QString, const Json*> latest;
    for (const Json& r : store().records) {
      const QString user = text(r, "user_id");
      // Personal records are skipped, because an update has to name a space. The record may come
      // from any space, not only the one where the shared group is.
      if (!partners.contains(user) || text(r, "team_id").isEmpty()) continue;
      const Json* seen = latest.value(user);
      if (!seen || text(r, "created_time") > text(*seen, "created_time")) latest.insert(user, &r);
    }
    Json updates = Json::array();
    // The order is that of the hash and therefore arbitrary; a client that wants the newest first
    // has to sort by created_time.
    for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
      const Json v = view(*it.value());
      const StandinMember m = standinMember(it.key());
      // Built from the view and not from the raw record, since comment_count is computed there.
      // The snippet keeps the first 60 UTF-16 units of the text.
      updates.push_back({{"user_id", it.key().toStdString()},
                         {"name", m.nickname},
                         {"content_id", v["id"]},
                         {"team_id", v["team_id"]},
                         {"snippet", text(v, "content").left(60).toStdString()},
                         {"comment_count", v["comment_count"]},
                         {"created_time", v["created_time"]}});
    }
    return FakeResponse::ok(Json{{"updates", updates}});
  });
}

// Plays one teammate's action in space t1. The turn number alone selects record, teammate and kind
// of action, with no randomness, so the same turns on the same store repeat the same sequence:
// even turns appreciate, odd turns comment.
void teammateActs(int turn) {
  static const char* const kComments[] = {"Nice work!",       "太棒了 👏",         "Looks great, ship it 🚀",
                                          "学到了，谢谢分享", "Love the colours", "加油！明天见 💪"};
  const auto& space = standinSpaces().value(QStringLiteral("t1"));
  std::vector<Json*> records;
  // The pointers lead into the store so that the chosen record can be edited in place. They remain
  // valid because this function appends comments but no records.
  for (Json& rec : store().records)
    if (text(rec, "team_id") == QLatin1String("t1") && !rec.value("is_deleted", false))
      records.push_back(&rec);
  QStringList teammates = space.members;
  teammates.removeAll(QString::fromLatin1(kMyUserId));
  // Both lists serve as divisors in the remainders below, so an empty one has to end the call
  // here.
  if (records.empty() || teammates.isEmpty()) return;
  const int n = qAbs(turn);
  // With the nine seeded records of t1, turn 10 gives 10 % 9 = 1, the second record, r102.
  Json& target = *records[std::size_t(n % int(records.size()))];
  QString actor = teammates.at((n * 3 + 1) % teammates.size());
  // The first choice may be the record's own author, in which case the next teammate in the list
  // acts instead.
  if (actor == text(target, "user_id")) actor = teammates.at((n * 3 + 2) % teammates.size());
  const QString now = iso(QDateTime::currentDateTimeUtc());
  if (n % 2 == 0) {
    store().likes[text(target, "id")].insert(actor);
    // A like alone does not show in "/content/activity", so the record's time is moved too. The
    // comment branch needs no such step, as a comment's own time is counted there.
    target["updated_time"] = now.toStdString();
    return;
  }
  const StandinMember m = standinMember(actor);
  store().comments.push_back({{"id", QStringLiteral("c%1").arg(++store().nextId).toStdString()},
                              {"content_id", target["id"]},
                              {"user_id", actor.toStdString()},
                              {"content", kComments[n % 6]},
                              {"reply_user_id", ""},
                              {"reply_comment_id", ""},
                              {"root_comment_id", ""},
                              {"user_name", m.name},
                              {"user_nickname", m.nickname},
                              {"reply_count", 0},
                              {"files", Json::array()},
                              {"created_time", now.toStdString()}});
}

// Entry point that connects the service to the store. The service is remembered before any route
// exists, because view() takes the picture address from it and the delayed replies use it for
// timers and notices. Only its address is kept, so it must outlive those uses. Installing on a
// second service points them to the newer one, while both share the same records.
void installContentRoutes(quarn::test::FakeService& service) {
  servingService = &service;
  standinPictureKeys();
  installRecordRoutes(service);
  installCommentRoutes(service);
  installMatterRoutes(service);
  installPartnerRoutes(service);
}

}  // namespace quarn::standin
