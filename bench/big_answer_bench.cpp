// Big service answers and the window's thread: a space feed and a page of comments of about
// N MB each (just under the client's answer cap by default), loaded through their holders from
// a fake service on loopback. The fake runs on a thread of its own; the main thread, which is
// the window's thread in the client, is measured: its CPU time and its longest stall from the
// request until the holder shows the answer. Then the steps the window's thread takes on such
// an answer, timed one by one: reading the records out of the decoded JSON, writing the feed
// snapshot (its main-thread share, and the time until the worker wrote it), and destroying the JSON.
//
//   bench_big_answer [megabytes = 60]
#include "bench_stall.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "core/storage/snapshot_store.h"
#include "fake_service.h"
#include "features/auth/auth_controller.h"
#include "features/comment/comment_controller.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "shared/util/bounded_json.h"
#include "test_platform.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

using namespace quarn;
using namespace quarn::test;

namespace {

std::string filler(int i) {
  std::string text = "Record " + std::to_string(i) + ": ";
  while (text.size() < 2000) text += "an ordinary day of work, notes and plans; ";
  return text;
}

// About `megabytes` of records of ~2 KB each, from 40 authors.
QByteArray feedAnswer(int megabytes) {
  Json list = Json::array();
  std::size_t size = 0;
  for (int i = 0; size < std::size_t(megabytes) * 1024 * 1024; ++i) {
    Json r = {{"id", "c" + std::to_string(i)},
              {"user_id", "u" + std::to_string(i % 40)},
              {"team_id", "t1"},
              {"content", filler(i)},
              {"created_time", "2026-12-15T09:00:00.000Z"},
              {"appreciate_count", i % 5},
              {"comment_count", i % 3},
              {"user_name", "Author " + std::to_string(i % 40)}};
    size += r.dump().size() + 1;
    list.push_back(std::move(r));
  }
  return QByteArray::fromStdString(Json{{"contents", std::move(list)}}.dump());
}

QByteArray commentAnswer(int megabytes) {
  Json list = Json::array();
  std::size_t size = 0;
  for (int i = 0; size < std::size_t(megabytes) * 1024 * 1024; ++i) {
    Json c = {{"id", "k" + std::to_string(i)},
              {"user_id", "u" + std::to_string(i % 40)},
              {"comment", filler(i)},
              {"reply_count", 0},
              {"user_nickname", "N-" + std::to_string(i % 40)},
              {"created_time", "2026-12-15T09:00:00.000Z"}};
    size += c.dump().size() + 1;
    list.push_back(std::move(c));
  }
  return QByteArray::fromStdString(Json{{"comments", std::move(list)}}.dump());
}

// Runs `start` and spins the main loop until `done`; prints its CPU time and longest stall.
void measure(QCoreApplication& app, const char* what, const std::function<void()>& start,
             const std::function<bool()>& done) {
  bench::StallWatch watch;
  start();
  while (!done() && watch.elapsed() < 120000) app.processEvents(QEventLoop::AllEvents, 5);
  const qint64 wall = watch.elapsed();
  const qint64 longest = watch.longest();  // the stall that ended with the answer shown
  std::printf("%s: shown after %lld ms; main thread CPU %.0f ms, longest stall %lld ms\n", what,
              static_cast<long long>(wall), watch.cpuMs(), static_cast<long long>(longest));
  std::fflush(stdout);
}

double timed(const std::function<void()>& step) {
  const double before = bench::threadCpuMs();
  step();
  return bench::threadCpuMs() - before;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 60;
  const QByteArray feed = feedAnswer(megabytes);
  const QByteArray comments = commentAnswer(megabytes);
  std::printf("feed answer %.1f MB, comment page %.1f MB\n", double(feed.size()) / 1048576.0,
              double(comments.size()) / 1048576.0);

  QThread serviceThread;
  serviceThread.start();
  QObject serviceContext;
  serviceContext.moveToThread(&serviceThread);
  FakeService* fake = nullptr;
  QMetaObject::invokeMethod(
      &serviceContext,
      [&] {
        fake = new FakeService;
        fake->on(QStringLiteral("GET"), QStringLiteral("/api/v1/content/team"),
                 [&](const FakeRequest&) { return FakeResponse::raw(200, feed, "application/json"); });
        fake->on(QStringLiteral("GET"), QStringLiteral("/api/v1/comment/top"),
                 [&](const FakeRequest&) { return FakeResponse::raw(200, comments, "application/json"); });
        fake->onPrefix(QStringLiteral("*"), QStringLiteral("/api/v1/"),
                       [](const FakeRequest&) { return FakeResponse::ok(Json::object()); });
        if (!fake->start()) qFatal("the fake service did not start");
      },
      Qt::BlockingQueuedConnection);

  TestPlatform tp;
  tp.env[QStringLiteral("QUARN_SERVICE_URL")] = fake->endpoint();
  tp.secureStore->values[QStringLiteral("user_id")] = QStringLiteral("me");
  tp.secureStore->values[QStringLiteral("access_token")] = QStringLiteral("token-1");
  tp.secureStore->values[QStringLiteral("refresh_token")] = QStringLiteral("r");
  Platform platform = tp.platform();
  platform.clock = std::make_shared<SystemClock>();
  RootScope scope(platform);
  QCoro::waitFor(authControllerProvider(scope).loadToken());

  SpaceFeedController& spaceFeed = spaceFeedProvider(scope);
  bool feedDone = false;
  measure(
      app, "feed through the holder",
      [&] {
        auto run = [](SpaceFeedController* holder, bool* done) -> QCoro::Task<> {
          co_await holder->load(QStringLiteral("t1"), std::nullopt, true);
          *done = true;
        };
        run(&spaceFeed, &feedDone);
      },
      [&] { return feedDone; });

  CommentController& commentHolder = commentProvider(scope);
  bool commentsDone = false;
  measure(
      app, "comments through the holder",
      [&] {
        auto run = [](CommentController* holder, bool* done) -> QCoro::Task<> {
          ContentInfo memo;
          memo.id = QStringLiteral("m1");
          QHash<QString, UserDto> members;
          co_await holder->setMemo(memo, std::move(members));
          *done = true;
        };
        run(&commentHolder, &commentsDone);
      },
      [&] { return commentsDone; });
  std::printf("comments shown: %d\n", int(commentHolder.state().comments().size()));

  // The steps one by one, on the decoded answers.
  for (const auto& [name, bytes] : {std::pair{"feed", &feed}, std::pair{"comments", &comments}}) {
    auto decoded = std::make_shared<const Json>(parseBoundedJson(*bytes).value());
    const bool isFeed = std::string_view(name) == "feed";
    qsizetype records = 0;
    const double read = timed([&] {
      records = isFeed ? ContentApi::parseContentList(*decoded).size()
                       : ContentApi::parseCommentPage(*decoded).comments.size();
    });
    double snapshot = 0;
    double written = 0;
    if (isFeed) {
      // The main thread's share of a snapshot, handed over as the feed hands it, then the wait
      // for the worker to write it.
      QElapsedTimer wall;
      wall.start();
      snapshot = timed(
          [&] { QCoro::waitFor(snapshotStoreProvider(scope).write(QStringLiteral("bench_feed"), decoded)); });
      written = double(wall.elapsed());
    }
    const double destroy = timed([&] { decoded.reset(); });
    std::printf(
        "%s, %lld records: read out %.0f ms, snapshot %.0f ms on the main thread (written after %.0f ms), "
        "JSON destroyed %.0f ms\n",
        name, static_cast<long long>(records), read, snapshot, written, destroy);
  }
  std::fflush(stdout);

  QMetaObject::invokeMethod(
      &serviceContext, [&] { delete fake; }, Qt::BlockingQueuedConnection);
  serviceThread.quit();
  serviceThread.wait();
  return 0;
}
