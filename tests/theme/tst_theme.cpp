// Accent themes: seeds, text forms and the derived scheme; the text family.
#include "shared/theme/app_theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QTextLayout>
#include <QtTest>

using namespace quarn;

// Qt Test runs each private slot as a test, and accents_data() feeds accents() one row per theme.
class TestTheme : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void accents_data() {
    QTest::addColumn<int>("theme");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QString>("name");
    // The enum travels through the table as an int, and accents() casts it back.
    QTest::newRow("purple") << int(AppTheme::purple) << 0xFF5856D6u << "AppTheme.purple";
    QTest::newRow("blue") << int(AppTheme::blue) << 0xFF3578CCu << "AppTheme.blue";
    QTest::newRow("green") << int(AppTheme::green) << 0xFF1C9C8Bu << "AppTheme.green";
    QTest::newRow("red") << int(AppTheme::red) << 0xFFD8674Fu << "AppTheme.red";
    QTest::newRow("pink") << int(AppTheme::pink) << 0xFFD9789Bu << "AppTheme.pink";
    QTest::newRow("yellow") << int(AppTheme::yellow) << 0xFFC8921Fu << "AppTheme.yellow";
  }
  void accents() {
    QFETCH(int, theme);
    QFETCH(uint, seed);
    QFETCH(QString, name);
    const auto t = static_cast<AppTheme>(theme);
    QCOMPARE(seedColor(t), QRgb(seed));
    QCOMPARE(toString(t), name);
    const ColorScheme s = getFlexScheme(t);
    // The seed itself is the primary colour, unchanged by the derivation.
    QCOMPARE(s.primary, QRgb(seed));
    QCOMPARE(s.onPrimary, QRgb(0xFFFFFFFF));
    // The container is a light tone of the same hue, so on-container text stays readable.
    QVERIFY(QColor::fromRgba(s.primaryContainer).lightnessF() > 0.8);
    QVERIFY(QColor::fromRgba(s.onPrimaryContainer).lightnessF() < 0.2);
  }

  void themeAddsTheFixedLook() {
    const ThemeData t = theme(getFlexScheme(AppTheme::blue));
    QCOMPARE(t.pageBackground, QRgb(0xFFF5F4F1));
    QCOMPARE(t.fieldFill, QRgb(0xFFF8F7F3));
    QCOMPARE(t.fieldRadius, 12);
    // QRgb is laid out as AARRGGBB, so this is black at alpha 0x59, 89 of 255 or about 35%.
    QCOMPARE(t.hintColor, QRgb(0x59000000));
    QCOMPARE(t.buttonRadius, 16);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(t.headlineLarge, (TextStyle{20, 600, 0xE6000000}));
    QCOMPARE(t.bodySmall, (TextStyle{12, 400, 0x8C000000}));
    QCOMPARE(t.labelSmall, (TextStyle{10, 500, 0x59000000}));
  }

  // Latin text keeps the face the family resolved to before; Han text takes the Simplified
  // Chinese forms (an English locale found the Japanese ones first).
  void textFamilyDrawsHanInTheChineseForms() {
    if (QFontDatabase::hasFamily(QStringLiteral("Microsoft YaHei")))
      QSKIP("the theme's own face is installed: it draws both scripts");
    if (!QFontDatabase::hasFamily(QStringLiteral("Noto Sans CJK SC")))
      QSKIP("Noto Sans CJK SC is not installed");
    QFont before;
    before.setFamily(textFamily());
    before.setPixelSize(23);
    // The Latin face has to be read before installTextFamily() runs, as it is the reference for
    // the comparison below.
    const QString latin = QFontInfo(before).family();

    installTextFamily();
    installTextFamily();  // a second call changes nothing

    QFont font;
    font.setFamily(textFamily());
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    QTextLayout layout(QStringLiteral("Ab\u4e2d\u6587"), font);
    // glyphRuns() returns nothing until a line has been laid out.
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    // A glyph run holds glyphs of a single font, so "Ab" and the two Han characters give two runs
    // when their faces differ.
    for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName().toLower();
    faces.sort();
    QStringList expected{latin.toLower(), QStringLiteral("noto sans cjk sc")};
    // If the Latin face is already Noto Sans CJK SC, one run covers the whole text and a single
    // name is expected. Both lists are sorted, so the order of the runs does not matter.
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(faces, expected);
  }
};

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
