// The id-keyed list model follows a new list by changing rows in place.
#include "features/team/space_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace quarn;

namespace {

// "a" → id a named a; "a*" → id a named a* (a changed value under the same id).
QList<VirtualTeamInfoObject> entries(const QString& spec) {
  QList<VirtualTeamInfoObject> list;
  // Skipping empty parts makes "" an empty list instead of one entry with an empty id. The id is
  // the first character only, so "b*" has id b.
  for (const QString& word : spec.split(u' ', Qt::SkipEmptyParts))
    list.append({word.left(1), word, FileInfo{}});
  return list;
}

// Reads the default display role, so it returns names and not ids, and a value changed in place
// shows up as "b*".
QStringList names(const QAbstractItemModel& model) {
  QStringList out;
  for (int row = 0; row < model.rowCount(); ++row) out << model.index(row, 0).data().toString();
  return out;
}

}  // namespace

// Each sync row fills a model from one spec, syncs it to a second and checks the shown names
// together with the signals sent on the way.
class TestKeyedListModel : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void sync_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("resets");  // rows removed and inserted (a kept id is never among them)
    QTest::newRow("from empty") << ""
                                << "a b c"
                                << "a b c" << 3;
    QTest::newRow("to empty") << "a b c"
                              << ""
                              << "" << 3;
    QTest::newRow("unchanged") << "a b c"
                               << "a b c"
                               << "a b c" << 0;
    QTest::newRow("value changed in place") << "a b c"
                                            << "a b* c"
                                            << "a b* c" << 0;
    QTest::newRow("moved to front") << "a b c"
                                    << "c a b"
                                    << "c a b" << 0;
    // Moved rows send neither rowsRemoved nor rowsInserted, so even a full reversal counts 0.
    QTest::newRow("reversed") << "a b c d"
                              << "d c b a"
                              << "d c b a" << 0;
    QTest::newRow("middle run removed") << "a b c d e"
                                        << "a e"
                                        << "a e" << 3;
    // b and d leave and e and f arrive, which makes 4. c moves and changes its name at once, but
    // keeps its id and is not counted.
    QTest::newRow("mixed") << "a b c d"
                           << "e c* a f"
                           << "e c* a f" << 4;
    // The first b wins and the later "b*" is dropped, leaving one inserted row.
    QTest::newRow("repeated id kept once") << "a"
                                           << "b a b*"
                                           << "b a" << 1;
  }
  void sync() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, shown);
    QFETCH(int, resets);
    SpaceListModel model;
    // Attached while the model is still empty, so it checks every change from the first sync on;
    // Fatal aborts on an inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.sync(entries(before));
    // A row that stays keeps its persistent index through the change.
    QList<QPersistentModelIndex> kept;
    for (int row = 0; row < model.rowCount(); ++row) kept << QPersistentModelIndex(model.index(row, 0));
    // The spies start after the first sync, so its insertions are not counted.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.sync(entries(after));
    QCOMPARE(names(model), shown.split(u' ', Qt::SkipEmptyParts));
    int touched = 0;
    // Arguments 1 and 2 are the first and last row, both inclusive: removing rows 1 to 3 counts 3
    // - 1 + 1 = 3.
    for (const QList<QVariant>& args : removed) touched += args.at(2).toInt() - args.at(1).toInt() + 1;
    for (const QList<QVariant>& args : inserted) touched += args.at(2).toInt() - args.at(1).toInt() + 1;
    QCOMPARE(touched, resets);
    // A reset could show the right names with no row counted, so it is ruled out separately.
    QCOMPARE(reset.size(), 0);
    // Indexes of removed rows have become invalid and are skipped; the others must point at an id
    // the new list holds.
    for (const QPersistentModelIndex& index : kept)
      if (index.isValid()) QVERIFY(after.contains(index.data(SpaceListModel::IdRole).toString()));
  }

  void changedRowSignalsDataChanged() {
    SpaceListModel model;
    model.sync(entries("a b c"));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.sync(entries("a b* c"));
    // Only the row whose value differs signals; a and c stay silent.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 1);
  }
};

QTEST_GUILESS_MAIN(TestKeyedListModel)
#include "tst_keyed_list_model.moc"
