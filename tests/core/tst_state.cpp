// The holder layer and the root scope: the rules every state holder relies on.
#include "core/state/family.h"
#include "core/state/holder.h"
#include "core/state/root_scope.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;

namespace {

// Compares by value over both fields, which is what makes replacing a state with an equal one
// count as no change.
struct Counter {
  int count = 0;
  QString label;
  bool operator==(const Counter&) const = default;
};

class CounterController : public Holder<Counter> {
 public:
  using Holder::Holder;
  void set(int count, QString label) { setState({count, std::move(label)}); }
  // Carries the label over, so the new state differs from the old in count alone; the selected
  // watch test depends on that.
  void bump() { setState({state().count + 1, state().label}); }
};

// Appends its name to the log when destroyed, so the log shows the order in which objects die. The
// log is only borrowed and must outlive the object.
struct Tracked {
  explicit Tracked(QStringList* log, QString name) : log(log), name(std::move(name)) {}
  ~Tracked() { log->append(name); }
  QStringList* log;
  QString name;
};
// First and Second differ in type alone: the scope is asked for its objects by type, so two
// entries need two types.
struct First : Tracked {
  using Tracked::Tracked;
};
struct Second : Tracked {
  using Tracked::Tracked;
};

}  // namespace

class TestState : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void listenGetsPreviousAndNext() {
    CounterController c;
    QList<std::pair<int, int>> seen;
    c.listen(this, [&](const Counter& prev, const Counter& next) { seen.append({prev.count, next.count}); });
    c.bump();
    c.bump();
    QCOMPARE(seen, (QList<std::pair<int, int>>{{0, 1}, {1, 2}}));
    QCOMPARE(c.state().count, 2);
  }

  void equalReplacementNotifiesNobody() {
    CounterController c;
    int calls = 0;
    c.watch(this, [&](const Counter&) { ++calls; });
    // Equal to the default state the controller starts with, so the watcher stays silent; only the
    // later change to 1 counts.
    c.set(0, QString());
    QCOMPARE(calls, 0);
    c.set(1, QString());
    QCOMPARE(calls, 1);
  }

  void selectedWatchIgnoresUnrelatedChanges() {
    CounterController c;
    QStringList labels;
    c.watch(
        this, [](const Counter& s) { return s.label; }, [&](const QString& l) { labels << l; });
    // The label goes unset, "a", "a", "a", "b" over the five replacements, while the count also
    // moves. Only the two steps that change the selected value reach the callback.
    c.bump();  // count only
    c.set(1, QStringLiteral("a"));
    c.bump();
    c.set(5, QStringLiteral("a"));
    c.set(5, QStringLiteral("b"));
    QCOMPARE(labels, (QStringList{"a", "b"}));
  }

  void nestedReplacementKeepsEachPrevious() {
    CounterController c;
    QList<std::pair<int, int>> first, second;
    c.listen(this, [&](const Counter& prev, const Counter& next) {
      first.append({prev.count, next.count});
      // The condition also ends the recursion: the inner announcement arrives with count 2 and
      // bumps no further.
      if (next.count == 1) c.bump();  // replaces again while 0 → 1 is announced
    });
    c.listen(this, [&](const Counter& prev, const Counter& next) {
      second.append({prev.count, next.count});
    });
    c.bump();
    // Both replacements are done once the outer bump returns. The outer announcement then reaches
    // the second listener as 0 → 2, because next is the current state and not the 1 that started
    // it.
    QCOMPARE(c.state().count, 2);
    QCOMPARE(first, (QList<std::pair<int, int>>{{0, 1}, {1, 2}}));
    // The second listener hears the inner change first, then the outer one with its own previous.
    QCOMPARE(second, (QList<std::pair<int, int>>{{1, 2}, {0, 2}}));
  }

  void listenerEndsWithItsContext() {
    CounterController c;
    int calls = 0;
    {
      // Dies at the closing brace, before the controller does, so the bump after the block finds
      // no listener and calls stays at 1.
      QObject context;
      c.watch(&context, [&](const Counter&) { ++calls; });
      c.bump();
    }
    c.bump();
    QCOMPARE(calls, 1);
  }

  void scopeBuildsOnceAndKeeps() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    int builds = 0;
    auto provider = [&]() -> CounterController& {
      return scope.provide<CounterController>([&] {
        ++builds;
        return new CounterController(Counter{7, {}});
      });
    };
    CounterController* a = &provider();
    a->bump();
    CounterController* b = &provider();
    QCOMPARE(a, b);
    QCOMPARE(builds, 1);
    // Starts at 7 and was bumped through the first reference, so 8 shows that the second request
    // returned the same live object.
    QCOMPARE(b->state().count, 8);
  }

  void scopeDestroysInReverseOrderOfCreation() {
    // Declared outside the block because the destructors write to it while the scope is being torn
    // down.
    QStringList log;
    {
      test::TestPlatform tp;
      RootScope scope(tp.platform());
      scope.provide<First>([&] { return new First(&log, QStringLiteral("first")); });
      scope.provide<Second>([&] { return new Second(&log, QStringLiteral("second")); });
    }
    QCOMPARE(log, (QStringList{"second", "first"}));
  }

  void overrideTakesThePlaceOfTheProvider() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    // Has to come before the first provide of this type, whose factory then never runs.
    scope.override(std::make_unique<CounterController>(Counter{42, {}}));
    bool built = false;
    auto& c = scope.provide<CounterController>([&] {
      built = true;
      return new CounterController;
    });
    QVERIFY(!built);
    QCOMPARE(c.state().count, 42);
  }

  void familyKeepsOneHolderPerKey() {
    int builds = 0;
    // The key becomes the label, so a holder shows which key it was built for.
    Family<QString, CounterController> family([&](const QString& key) {
      ++builds;
      return std::make_unique<CounterController>(Counter{0, key});
    });
    family.of(QStringLiteral("t1")).bump();
    family.of(QStringLiteral("t2"));
    QCOMPARE(family.of(QStringLiteral("t1")).state().count, 1);
    QCOMPARE(family.of(QStringLiteral("t2")).state().label, QStringLiteral("t2"));
    QCOMPARE(builds, 2);
    // Drops only the holder of t1, bumped to 1 before; the next request builds a third one that
    // starts again from 0.
    family.invalidate(QStringLiteral("t1"));
    QCOMPARE(family.of(QStringLiteral("t1")).state().count, 0);
    QCOMPARE(builds, 3);
  }

  void manualClockFiresTimersInOrder() {
    test::ManualClock clock;
    QStringList fired;
    auto slow = clock.createTimer();
    auto fast = clock.createTimer();
    connect(slow.get(), &ClockTimer::timeout, this, [&] { fired << QStringLiteral("slow"); });
    connect(fast.get(), &ClockTimer::timeout, this, [&] { fired << QStringLiteral("fast"); });
    slow->start(std::chrono::milliseconds(3000), true);
    fast->start(std::chrono::milliseconds(1000), false);
    const QDateTime t0 = clock.now();
    // The fast timer repeats at 1000, 2000 and 3000 ms, and the slow one is due at 3000 too. On
    // that tie slow, which was started first, fires first. The clock still ends at 3500, not at
    // the last firing.
    clock.advance(std::chrono::milliseconds(3500));
    QCOMPARE(fired, (QStringList{"fast", "fast", "slow", "fast"}));
    QCOMPARE(t0.msecsTo(clock.now()), 3500);
  }

  void clockSleepResumesOnlyWhenTimePasses() {
    test::ManualClock clock;
    bool resumed = false;
    // Pointers go in as parameters, not captures: the lambda object is gone after this statement,
    // while parameters live on in the coroutine's frame. A QCoro task starts at the call, so the
    // sleep is already under way before the clock moves.
    auto task = [](Clock* c, bool* flag) -> QCoro::Task<void> {
      co_await c->sleep(std::chrono::milliseconds(2000));
      *flag = true;
    }(&clock, &resumed);
    // One millisecond short of the 2000, to pin the exact moment of resuming.
    clock.advance(std::chrono::milliseconds(1999));
    QVERIFY(!resumed);
    clock.advance(std::chrono::milliseconds(1));
    QVERIFY(resumed);
  }
};

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
