// A silent reload into 1,000 shown comments with 50 open threads: the whole reload (loopback
// request, merge, publish) and the list model's in-place update alone, plus the memory they hold.
#include "../tests/comment/comment_fixture.h"
#include "features/comment/comment_controller.h"
#include "features/comment/comment_list_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <algorithm>
#include <cstdio>

using namespace quarn;
using namespace quarn::test;

namespace {

// Resident set in kB, taken from the "VmRSS:" line: dropping its six characters, trimming and
// splitting at the blank turns "VmRSS:   20480 kB" into 20480. Gives -1 where /proc cannot be
// opened.
long rssKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Sorts its own copy, so the caller's samples stay in round order. With an even count it takes the
// upper of the two middle values: of 30 samples, v[15]. The list must not be empty.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ServiceFixture s("me");
  signIn(s, "me");
  QList<Json> tops;
  QHash<QString, QList<Json>> replies;
  const QDateTime t0 = s.tp.clock->now();
  // Each comment is one second older than the one before it, so the list runs newest first. Every
  // seventh, starting with c0, belongs to "me".
  for (int i = 0; i < 1000; ++i)
    tops << commentJson("c" + QString::number(i), i % 7 ? "u1" : "me",
                        QStringLiteral("Comment %1 with some ordinary text, 你好 👋").arg(i), t0.addSecs(-i));
  // The threads sit on every twentieth comment, c0, c20 … c980, with five replies each.
  for (int t = 0; t < 50; ++t)
    for (int r = 0; r < 5; ++r)
      replies["c" + QString::number(t * 20)]
          << commentJson(QStringLiteral("c%1-r%2").arg(t * 20).arg(r), "u2", "re", t0);
  s.fake.on("GET", kApi + "/comment/top", [&](const FakeRequest& r) {
    // Works on a copy for each request, so the counts are filled in without touching `tops`; a
    // comment with no thread gets 0. Since `tops` is captured by reference, comments prepended
    // later appear in the next answer.
    QList<Json> items = tops;
    for (Json& c : items)
      c["reply_count"] = int(replies.value(QString::fromStdString(c["id"].get<std::string>())).size());
    return FakeResponse::ok(pageJson(items, offsetOf(r), 20));
  });
  s.fake.on("GET", kApi + "/comment/replies", [&](const FakeRequest& r) {
    return FakeResponse::ok(pageJson(replies.value(r.queryValue("root_id")), offsetOf(r), 10));
  });

  // Read after the seed data is built, so that data is not part of the reported growth. The fake
  // service shares the process, so what it allocates while loading is.
  const long rssBefore = rssKb();
  CommentController& ctl = commentProvider(*s.scope);
  CommentListModel model;
  // Keeps the model in step with the controller, as the screen would. The model is the
  // connection's context, so the link ends when the model is destroyed.
  QObject::connect(&ctl, &HolderBase::stateChanged, &model,
                   [&] { model.sync(ctl.state().comments(), "me"); });
  ContentInfo memo;
  memo.id = "m1";
  await(ctl.setMemo(memo, {}));
  while (ctl.state().hasMore()) await(ctl.loadMore(LoadCommentType::loadMore));
  for (int t = 0; t < 50; ++t) await(ctl.loadReplies("c" + QString::number(t * 20)));
  const long rssLoaded = rssKb();
  std::printf("shown: %d comments, %d rows, RSS %ld KB before, %ld KB loaded (+%ld KB)\n",
              int(ctl.state().comments().size()), model.rowCount(), rssBefore, rssLoaded,
              rssLoaded - rssBefore);

  // Starts counting only now, so the figure covers the timed rounds and not the loading.
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  std::vector<double> reload;
  std::vector<double> syncOnly;
  std::vector<double> unchanged;
  for (int round = 0; round < 30; ++round) {
    // Dated after every seeded comment and after the previous round's, so it belongs on top. The
    // list grows by one each round, and the insertion happens before the clock starts.
    tops.prepend(commentJson("n" + QString::number(round), "u1", "new", t0.addSecs(60 + round)));
    QElapsedTimer timer;
    timer.start();
    await(ctl.silentRefresh());
    reload.push_back(timer.nsecsElapsed() / 1e6);
    timer.restart();
    await(ctl.silentRefresh());  // nothing changed: the fingerprint stops it
    unchanged.push_back(timer.nsecsElapsed() / 1e6);
    // The model's update alone: one new row on top of the shown list.
    QList<CommentInfo> next = ctl.state().comments();
    CommentInfo extra = next.first();
    // A copy under an id not shown so far, so the model has one row to insert and the rest to
    // match.
    extra.id = "x" + QString::number(round);
    next.prepend(extra);
    timer.restart();
    model.sync(next, "me");
    syncOnly.push_back(timer.nsecsElapsed() / 1e6);
    // Takes the extra row out again after the sample is stored, so neither the removal nor a
    // leftover row affects a later figure.
    model.sync(ctl.state().comments(), "me");
  }
  std::printf(
      "silent reload with one new comment (request + merge + publish + model): median %.2f ms, max %.2f ms\n",
      median(reload), *std::max_element(reload.begin(), reload.end()));
  std::printf("silent reload, nothing new: median %.2f ms\n", median(unchanged));
  std::printf("model update alone (one row inserted over %d): median %.3f ms\n", model.rowCount(),
              median(syncOnly));
  std::printf("model resets: %d; RSS at the end %ld KB\n", int(resets.count()), rssKb());
  return 0;
}
