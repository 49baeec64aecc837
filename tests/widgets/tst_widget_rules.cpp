// The rules behind the shared avatar, emoji and date picker views.
#include "shared/widgets/avatar_glyph.h"
#include "shared/widgets/day_range.h"
#include "shared/widgets/emoji_colour.h"
#include "shared/widgets/emoji_insertion.h"
#include "shared/widgets/icon_item.h"
#include "shared/widgets/key_activation.h"
#include "shared/widgets/shared_views.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace quarn;

namespace {

// An item that counts the key presses that reach its own handling, and passes them on.
struct KeyCounter : QQuickItem {
  int presses = 0;
  void keyPressEvent(QKeyEvent* e) override {
    ++presses;
    // Qt Quick hands an ignored key event on to the parent item, so a press that nothing consumes
    // is counted once here and once more in the parent.
    e->ignore();
  }
};

}  // namespace

// Qt Test calls a slot once for each row its "_data" partner adds. The QFETCH names and types must
// match the columns added there, so change both together.
class TestWidgetRules : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // The rows expect the first accepted character, skipping what comes before it. Without one, the
  // first whole user-perceived character is used, and a blank or empty name gives the fallback.
  void avatarGlyph_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("glyph");
    const QString smile = QStringLiteral("😊");
    QTest::newRow("leading blanks") << "  Amy"
                                    << "友"
                                    << "A";
    QTest::newRow("emoji then letters") << smile + "Bo"
                                        << "友"
                                        << "B";
    QTest::newRow("only an emoji") << smile << "友" << smile;
    QTest::newRow("empty user name") << ""
                                     << "友"
                                     << "友";
    // The fallback differs from the 友 of the rows above, which shows that the caller's own text
    // comes back rather than a fixed one.
    QTest::newRow("blank space name") << " \t "
                                      << "空"
                                      << "空";
    QTest::newRow("CJK space name") << "研发组"
                                    << "空"
                                    << "研";
    QTest::newRow("digit") << "-7up"
                           << "友"
                           << "7";
    QTest::newRow("underscore") << "__x"
                                << "友"
                                << "_";
    // A flag is two code points but one user-perceived character.
    QTest::newRow("flag only") << "🇨🇳"
                               << "友"
                               << "🇨🇳";
    // The plain e is accepted and takes its combining accent with it, so two code points are
    // expected. In the next row the accented letter is a single code point, is skipped, and v is
    // taken.
    QTest::newRow("combining accent kept whole")
        << QStringLiteral("e\u0301va") << "友" << QStringLiteral("e\u0301");
    QTest::newRow("precomposed letter is not basic Latin") << QStringLiteral("\u00E9va") << "友"
                                                           << "v";
    // This character lies outside the CJK characters accepted, unlike 研 above, so the search moves
    // on to x.
    QTest::newRow("CJK beyond the range") << "龦x"
                                          << "友"
                                          << "x";
  }
  void avatarGlyph() {
    QFETCH(QString, name);
    QFETCH(QString, fallback);
    QFETCH(QString, glyph);
    // The namespace is spelled out because the slot of the same name hides the function inside
    // this class.
    QCOMPARE(quarn::avatarGlyph(name, fallback), glyph);
  }

  // Positions count UTF-16 units, and the cursor is expected just behind the inserted emoji. With
  // the caret at 1 and an emoji of two units, that is 1 + 2 = 3.
  void insertEmoji_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("cursor");
    const QString up = QStringLiteral("👍");  // two UTF-16 units
    QTest::newRow("caret after a") << "ab" << 1 << 1 << "a" + up + "b" << 3;
    QTest::newRow("no valid selection appends") << "ab" << -1 << -1 << "ab" + up << 4;
    // An end of 9 in a text of length 2 is not clamped, which would have replaced b. The selection
    // is dropped and the emoji appended, leaving the cursor at 2 + 2 = 4.
    QTest::newRow("selection beyond the text appends") << "ab" << 1 << 9 << "ab" + up << 4;
    QTest::newRow("selected b replaced") << "abc" << 1 << 2 << "a" + up + "c" << 3;
    // The ends are taken in either order, so 2 to 1 replaces b just as 1 to 2 does.
    QTest::newRow("backwards selection") << "abc" << 2 << 1 << "a" + up + "c" << 3;
    QTest::newRow("empty text") << "" << 0 << 0 << up << 2;
  }
  void insertEmoji() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, result);
    QFETCH(int, cursor);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(quarn::insertEmoji(text, start, end, QStringLiteral("👍")), (EmojiInsertion{result, cursor}));
  }

  // Which runs of a text the colour emoji font draws: whole grapheme clusters (skin tones, ZWJ
  // sequences, keycaps, flags), adjacent ones merged; text-style symbols stay with the text.
  void emojiRuns_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("runs");  // "start+length" each, space-separated
    // Starts and lengths count UTF-16 units: "Ship " takes five, and the emoji is a surrogate pair
    // of two.
    QTest::newRow("inside a word") << QStringLiteral("Ship 😍day") << "5+2";
    // The first two emoji merge into 2 + 2 = 4 units. The four units of " ok " put the heart at 8,
    // where its variation selector makes the length 2.
    QTest::newRow("two together, one apart") << QStringLiteral("👍🔥 ok ❤️") << "0+4 8+2";
    QTest::newRow("skin tone") << QStringLiteral("a👍🏽b") << "1+4";
    // Three emoji of two units each and the two joiners between them make 8.
    QTest::newRow("family") << QStringLiteral("👨‍👩‍👧") << "0+8";
    // The digit, the variation selector and the keycap mark form one run of 3; the plain 2 after
    // it stays text.
    QTest::newRow("keycap") << QStringLiteral("1️⃣2") << "0+3";
    QTest::newRow("flag") << QStringLiteral("🇨🇳") << "0+4";
    QTest::newRow("emoji by default") << QStringLiteral("✅⭐") << "0+2";
    QTest::newRow("text symbols") << QStringLiteral("✔ ★ → © 12 #3") << "";
    // The same check mark is text in the row above; the variation selector after it makes it a run
    // of two units.
    QTest::newRow("asked for") << QStringLiteral("✔️") << "0+2";
    QTest::newRow("Chinese") << QStringLiteral("今天☀️不错") << "2+2";
    QTest::newRow("empty") << QString() << "";
  }
  void emojiRuns() {
    QFETCH(QString, text);
    QFETCH(QString, runs);
    QStringList found;
    // A text without runs leaves the list empty, which joins to the empty string those rows
    // expect.
    for (const auto& [start, length] : quarn::emojiRuns(text))
      found << QStringLiteral("%1+%2").arg(start).arg(length);
    QCOMPARE(found.join(u' '), runs);
  }

  // The one range every date picker opens with: the day it opens on is moved into the range,
  // both ends can be picked, nothing outside them.
  void dayRange_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("wanted");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<QDate>("lastKept");
    const QDate a(2026, 12, 17);
    const QDate b(2027, 1, 1);
    QTest::newRow("inside") << a << QDate(2026, 12, 24) << b << QDate(2026, 12, 24) << b;
    QTest::newRow("first day") << a << a << b << a << b;
    QTest::newRow("before the first") << a << QDate(2026, 3, 1) << b << a << b;
    // 16 January lies past the last day, 1 January, so the picker opens on 1 January.
    QTest::newRow("after the last") << a << QDate(2027, 1, 16) << b << b << b;
    QTest::newRow("no day wanted") << a << QDate() << b << a << b;
    // Here the last day is raised to the first, leaving a range of one day, 1 January 2027, that
    // is also the initial day.
    QTest::newRow("last before first") << b << a << a << b << b;
  }
  void dayRange() {
    QFETCH(QDate, first);
    QFETCH(QDate, wanted);
    QFETCH(QDate, last);
    QFETCH(QDate, initial);
    QFETCH(QDate, lastKept);
    const DayRange r = DayRange::around(first, wanted, last);
    // The first day is compared with the input itself: only the other two may be moved.
    QCOMPARE(r, (DayRange{first, initial, lastKept}));
    QVERIFY(r.contains(r.first) && r.contains(r.last) && r.contains(r.initial));
    QVERIFY(!r.contains(r.first.addDays(-1)) && !r.contains(r.last.addDays(1)) && !r.contains(QDate()));
    const QVariantMap texts = r.toVariantMap();
    QCOMPARE(texts.value("first").toString(), first.toString(Qt::ISODate));
    QCOMPARE(texts.value("initial").toString(), initial.toString(Qt::ISODate));
    QCOMPARE(texts.value("last").toString(), lastKept.toString(Qt::ISODate));
  }

  void emojiList() {
    const QStringList list = SharedViews::commonEmojis();
    QCOMPARE(list.size(), 72);
    QCOMPARE(list.first(), QStringLiteral("😀"));
    QCOMPARE(list.last(), QStringLiteral("💔"));
    // The comparison is by whole string, so an entry without the U+FE0F selector would not match.
    QVERIFY(list.contains(QStringLiteral("✌\uFE0F")));
    QVERIFY(list.contains(QStringLiteral("❤\uFE0F")));
  }

  // Every packaged glyph draws something inside its box, in exactly the asked colour; names that
  // are not in the set (or try to leave its folder) draw nothing.
  void iconSetRendersTinted() {
    const QDir dir(QStringLiteral(":/assets/icons"));
    const QStringList files = dir.entryList({QStringLiteral("*.svg")});
    // Without a minimum count, an empty or missing resource folder would skip the loop and pass.
    QVERIFY(files.size() >= 40);
    const QColor tint(0x12, 0x9a, 0x5c);
    for (const QString& file : files) {
      // Drops ".svg", as render takes the bare name.
      const QString name = file.chopped(4);
      const QImage glyph = IconItem::render(name, QSize(24, 24), tint);
      QVERIFY2(!glyph.isNull(), qPrintable(name));
      int inked = 0;
      bool exact = true;
      for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
          const QColor c = glyph.pixelColor(x, y);
          if (c.alpha() == 0) continue;
          ++inked;
          // Only fully opaque pixels are compared, since the colour of partly transparent edge
          // pixels can be off by rounding.
          if (c.alpha() == 255) exact = exact && c.rgb() == tint.rgb();
        }
      }
      // A picture with no ink would leave the colour check true, so the pixel count is checked
      // too.
      QVERIFY2(inked > 8, qPrintable(name));
      QVERIFY2(exact, qPrintable(name));
    }
    for (const QString& bad :
         {QStringLiteral("no-such-icon"), QStringLiteral("../tray/tray_icon"), QString()}) {
      QVERIFY(!IconItem::exists(bad));
      QVERIFY(IconItem::render(bad, QSize(24, 24), tint).isNull());
    }
  }

  // Keys sent through a real window to the focused control: Return, Enter and Space activate it
  // once (a held key does not repeat) and go no further; other keys reach the control and its
  // parent as before.
  void keyActivation_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("activations");
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 1;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << false << 1;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << 1;
    QTest::newRow("Space held") << int(Qt::Key_Space) << true << 1;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << 0;
    QTest::newRow("a letter") << int(Qt::Key_A) << false << 0;
  }
  void keyActivation() {
    QFETCH(int, key);
    QFETCH(bool, autoRepeat);
    QFETCH(int, activations);
    QQuickWindow window;
    KeyCounter outer;
    // This sets the visual parent only and gives no ownership, so both items can live on the
    // stack. The control, declared last, is destroyed first.
    outer.setParentItem(window.contentItem());
    KeyCounter control;
    control.setParentItem(&outer);
    KeyActivation* activation = KeyActivation::qmlAttachedProperties(&control);
    QCOMPARE(activation->parent(), &control);
    int activated = 0;
    connect(activation, &KeyActivation::activated, this, [&] { ++activated; });
    window.show();
    window.requestActivate();
    // Keys go to the item with active focus, so the window must be active and the control focused
    // before any are sent.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    control.forceActiveFocus();
    QVERIFY(control.hasActiveFocus());

    QTest::sendKeyEvent(QTest::Press, &window, Qt::Key(key), QString(), Qt::NoModifier);
    if (autoRepeat) {
      // The last argument marks the press as an auto-repeat. Sent between press and release, it
      // must not raise the count above 1.
      QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
      QGuiApplication::sendEvent(&window, &repeat);
    }
    QTest::sendKeyEvent(QTest::Release, &window, Qt::Key(key), QString(), Qt::NoModifier);
    QCOMPARE(activated, activations);
    // A key that activates is consumed, so neither item counts it, repeats included. Escape or a
    // letter activates nothing and is counted once by each.
    const int passedOn = activations ? 0 : 1;
    QCOMPARE(control.presses, passedOn);
    QCOMPARE(outer.presses, passedOn);
  }
};

QTEST_MAIN(TestWidgetRules)
#include "tst_widget_rules.moc"
