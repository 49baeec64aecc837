// End to end through a real quarn-standin process: a record with text, two pictures (one of them
// picked twice through the toolbar) and a mood card is posted once and reads back whole.
#include "await_task.h"
#include "blocks/fields/card_renderer.h"
#include "core/state/root_scope.h"
#include "features/editor/data/content_api.h"
#include "features/editor/presentation/edit_page_model.h"
#include "features/editor/presentation/editor_toolbar_model.h"
#include "features/editor/presentation/publish_controller.h"
#include "l10n/app_localizations.h"
#include "media_fixtures.h"
#include "shared/util/toast_util.h"
#include "standin_process.h"
#include "test_platform.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;

class TestComposeEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void textPicturesAndMoodPostedOnce() {
    setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));
    test::StandinProcess standin(QStringLiteral(QUARN_STANDIN_PATH), {});
    QVERIFY(standin.port != 0);
    test::TestPlatform tp;
    test::signInToStandin(tp, standin);
    RootScope scope(tp.platform());
    QTemporaryDir dir;
    const QString desk = dir.filePath(QStringLiteral("desk.jpg"));
    const QString cat = dir.filePath(QStringLiteral("CAT.PNG"));
    QVERIFY(fixtures::writeFile(desk, fixtures::jpeg(fixtures::photo(1200, 900), 90)));
    QImage png(640, 480, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    QVERIFY(png.save(cat, "PNG"));

    ContentApi& api = contentApiProvider(scope);
    const qsizetype before = test::await(api.getMemosWithUser(QString(), QStringLiteral("1001"))).size();

    EditPageModel page(scope);  // the personal view: nothing is watched
    page._startCompose();
    PublishController& draft = publishProvider(scope);
    draft.setContent(QStringLiteral("Desk and cat, a good Sunday ☀️"));
    EditorToolbarModel tools(scope);
    tp.filePicker->answer = QStringList{desk, cat};
    test::await(tools._pickMedia(&tools));
    tp.filePicker->answer = QStringList{desk};  // the same picture again shows once
    test::await(tools._pickMedia(&tools));
    QCOMPARE(draft.media()->rowCount(), 2);
    draft.setBlockType(11);
    draft.setBlockValue(QStringLiteral("mood"), 4);  // the fourth of the five dots

    page._publish();
    page.answerPreview(true);
    QTRY_COMPARE_WITH_TIMEOUT(toastProvider(scope).text(), QStringLiteral("Published"), 30000);

    const QList<ContentInfo> after = test::await(api.getMemosWithUser(QString(), QStringLiteral("1001")));
    QCOMPARE(after.size(), before + 1);  // one record created
    const auto it = std::find_if(after.begin(), after.end(), [](const ContentInfo& c) {
      return c.content == QStringLiteral("Desk and cat, a good Sunday ☀️");
    });
    QVERIFY(it != after.end());
    QCOMPARE(it->fileType, 2);
    QCOMPARE(it->files.size(), 2);
    QCOMPARE(it->files.at(0).fileName, QStringLiteral("desk.jpg"));
    QCOMPARE(it->files.at(1).fileName, QStringLiteral("CAT.PNG"));
    QCOMPARE(it->blockType, 11);
    // The mood comes back as the number the dot gave, and the card shows it as such.
    QVERIFY2(it->blockData.contains("mood") && it->blockData["mood"].is_number_integer(),
             it->blockData.dump().c_str());
    QCOMPARE(it->blockData["mood"].get<int>(), 4);
    const std::optional<QList<FieldRowData>> rows = CardRenderer::fields(*it, false);
    QVERIFY(rows && rows->size() == 1);
    QCOMPARE(rows->first().kind, FieldKind::mood);
    QCOMPARE(rows->first().level, 4);
    QCOMPARE(CardRenderer::moodWord(rows->first().level), QStringLiteral("Good"));
    QCOMPARE(it->permissions, 2);
  }
};

QTEST_GUILESS_MAIN(TestComposeEndToEnd)
#include "tst_compose_e2e.moc"
