// The language choice and the three language tests.
#include "core/state/root_scope.h"
#include "l10n/app_localizations.h"
#include "l10n/locale_controller.h"
#include "test_platform.h"

#include <QtTest>

using namespace quarn;

// The language tests set the process-wide localization directly. The controller tests instead seed
// a TestPlatform, build a RootScope over it and take the LocaleController from that scope. The
// platform is declared first so that it outlives the scope, and stored values go in before the
// scope exists so that the controller's load finds them.
class TestL10n : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Runs after every test function and every data row, so a global set by one row cannot leak into
  // the next.
  void cleanup() { setGlobalL10n(nullptr); }

  void languageTests_data() {
    QTest::addColumn<QString>("global");  // "" = none yet
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("englishByName");
    QTest::addColumn<QString>("requestLanguage");
    // In the first two rows the system list contradicts the global, which shows that a set global
    // wins: "en" over "zh-CN" still requests "en".
    QTest::newRow("english") << "en" << QStringList{"zh-CN"} << false << true << "en";
    QTest::newRow("chinese") << "zh" << QStringList{"en-US"} << true << false << "zh";
    // Without a global both predicates are false, so they are not opposites. The request language
    // then depends on the system list: "en-GB" gives "en", while French or an empty list gives
    // "zh".
    QTest::newRow("none yet, english system") << "" << QStringList{"en-GB"} << false << false << "en";
    QTest::newRow("none yet, french system") << "" << QStringList{"fr-FR"} << false << false << "zh";
    QTest::newRow("none yet, no system language") << "" << QStringList{} << false << false << "zh";
  }
  void languageTests() {
    QFETCH(QString, global);
    QFETCH(QStringList, system);
    QFETCH(bool, chinese);
    QFETCH(bool, englishByName);
    QFETCH(QString, requestLanguage);
    setGlobalL10n(global.isEmpty() ? nullptr : lookupAppLocalizations(global));
    QCOMPARE(isChineseText(), chinese);
    QCOMPARE(isEnglishByLocaleName(), englishByName);
    QCOMPARE(currentRequestLanguage(system), requestLanguage);
    // The text follows isChineseText(), not the request language: with no global and a French
    // system the request says "zh" but the text stays English.
    QCOMPARE(tr2(QStringLiteral("Published"), QStringLiteral("已发布")),
             chinese ? QStringLiteral("已发布") : QStringLiteral("Published"));
  }

  void systemLocaleResolution_data() {
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("french falls back to english") << QStringList{"fr-FR"} << "en";
    // "fr-FR" is skipped, "zh-Hans-CN" matches by its language part alone, and "en-US" comes too
    // late to matter.
    QTest::newRow("first supported wins") << QStringList{"fr-FR", "zh-Hans-CN", "en-US"} << "zh";
    QTest::newRow("underscore form") << QStringList{"zh_TW"} << "zh";
    QTest::newRow("deprecated code mapped") << QStringList{"iw-IL", "en"} << "en";
    QTest::newRow("nothing") << QStringList{} << "en";
  }
  void systemLocaleResolution() {
    QFETCH(QStringList, preferred);
    QFETCH(QString, resolved);
    QCOMPARE(resolveSystemLocale(preferred), resolved);
  }

  void savedChoiceTakesOverAfterTheLoadTask() {
    test::TestPlatform tp;
    tp.prefs->values.insert(QStringLiteral("app_locale"), QStringLiteral("zh"));
    RootScope scope(tp.platform());
    LocaleController& locale = localeProvider(scope);
    QCOMPARE(locale.state(), std::nullopt);  // first frame follows the system
    // The retry runs the event loop, which lets the load finish.
    QTRY_COMPARE(locale.state(), std::optional<QString>(QStringLiteral("zh")));
  }

  void emptyOrUnopenableStoreIsIgnored() {
    // One pass has a store that opens but holds an empty value, the other a valid "zh" in a store
    // that does not open.
    for (bool openable : {true, false}) {
      test::TestPlatform tp;
      tp.prefs->values.insert(QStringLiteral("app_locale"), openable ? QString() : QStringLiteral("zh"));
      tp.prefs->openable = openable;
      RootScope scope(tp.platform());
      LocaleController& locale = localeProvider(scope);
      // The expected state equals the initial one, so a retrying compare would pass before the
      // load had run.
      QTest::qWait(10);
      QCOMPARE(locale.state(), std::nullopt);
    }
  }

  void setLocaleStoresAndRemoves() {
    test::TestPlatform tp;
    RootScope scope(tp.platform());
    LocaleController& locale = localeProvider(scope);
    QVERIFY(locale.setLocale(QStringLiteral("zh")));
    QCOMPARE(tp.prefs->values.value(QStringLiteral("app_locale")), QStringLiteral("zh"));
    // Clearing the choice removes the key instead of storing an empty value.
    QVERIFY(locale.setLocale(std::nullopt));
    QVERIFY(!tp.prefs->values.contains(QStringLiteral("app_locale")));
    QCOMPARE(locale.state(), std::nullopt);
  }

  void storeFailuresReachTheCallerButTheStateStillChanges() {
    test::TestPlatform tp;
    tp.prefs->failWrites = true;
    RootScope scope(tp.platform());
    LocaleController& locale = localeProvider(scope);
    QVERIFY(!locale.setLocale(QStringLiteral("en")));
    QCOMPARE(locale.state(), std::optional<QString>(QStringLiteral("en")));
    tp.prefs->openable = false;  // cannot open: silently skipped
    // Writes are still set to fail here, so the true result shows that a store that cannot open
    // does not count as a failed write.
    QVERIFY(locale.setLocale(QStringLiteral("zh")));
    QCOMPARE(locale.state(), std::optional<QString>(QStringLiteral("zh")));
  }
};

QTEST_GUILESS_MAIN(TestL10n)
#include "tst_l10n.moc"
