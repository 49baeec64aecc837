#pragma once

// A signed-in scope over the loopback fake with the focus routes scripted from small tables.
#include "../lists/lists_fixture.h"
#include "features/focus/focus_controller.h"

#include <QMap>

#include <chrono>

namespace quarn::test {

struct FocusFixture : ListsFixture {
  // What GET "/focus/present" answers per matter id; a matter absent here answers 500.
  QMap<QString, Json> presentByMatter;
  Json matters = Json{{"matters", Json::array()}};

  explicit FocusFixture(const QString& userId = QStringLiteral("1001")) : ListsFixture(userId) {
    fake.on("GET", kApi + "/content/matters",
            [this](const FakeRequest&) { return FakeResponse::ok(matters); });
    fake.on("GET", kApi + "/focus/present", [this](const FakeRequest& r) {
      const QString id = r.queryValue("matter_id");
      if (!presentByMatter.contains(id)) return FakeResponse::error(500, 500, "boom");
      return FakeResponse::ok(presentByMatter.value(id));
    });
    fake.on("POST", kApi + "/focus/leave",
            [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
  }

  FocusController& focus() { return focusProvider(*scope); }
  QDateTime now() const { return tp.clock->now(); }
  // An ISO-8601 UTC text `ms` milliseconds from now.
  std::string at(qint64 ms) const {
    return now().addMSecs(ms).toUTC().toString(Qt::ISODateWithMs).toStdString();
  }

  static Json matter(const char* id, int kind, const char* title = "m") {
    return Json{{"matter_id", id}, {"team_id", "t1"}, {"user_id", "2002"}, {"title", title}, {"kind", kind}};
  }
  static Json entry(const char* userId, const char* name, const std::string& until) {
    return Json{{"user_id", userId}, {"name", name}, {"until", until}};
  }
  static Json presentList(std::initializer_list<Json> entries) {
    Json list = Json::array();
    for (const Json& e : entries) list.push_back(e);
    return Json{{"present", list}};
  }
  // "/focus/enter" answers a session ending `ms` from now.
  void enterEndsIn(qint64 ms) {
    fake.on("POST", kApi + "/focus/enter", [this, ms](const FakeRequest&) {
      return FakeResponse::ok(Json{{"until", at(ms)}});
    });
  }
  // Enters focus matter "m1" for a session ending `ms` from now, the user listed as present.
  static SpaceMatter focusMatter(const QString& id = QStringLiteral("m1")) {
    SpaceMatter m;
    m.id = id;
    m.teamId = QStringLiteral("t1");
    m.kind = 3;
    m.title = QStringLiteral("Study hall");
    return m;
  }
  bool startSession(qint64 ms, int minutes = 25) {
    enterEndsIn(ms);
    presentByMatter["m1"] = presentList({entry("1001", "Me", at(ms))});
    return await(focus().start(focusMatter(), minutes));
  }
  // Moves the scope clock on in steps, letting answers arrive between them.
  void advance(std::chrono::milliseconds by,
               std::chrono::milliseconds step = std::chrono::milliseconds(250)) {
    while (by.count() > 0) {
      const auto d = std::min(by, step);
      tp.clock->advance(d);
      by -= d;
    }
  }
};

}  // namespace quarn::test
