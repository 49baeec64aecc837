// The QR code as the sign-in card draws it, read back with a real decoder.
#include "features/auth/qr_code_painter.h"

#include <QGuiApplication>
#include <QtTest>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

using namespace quarn;

namespace {

// The card's content area: 172 minus 12 of inner spacing on each side.
constexpr int kCardContent = 148;

struct Decoded {
  QString text;
  QString ecLevel;
};

std::optional<Decoded> decode(const QImage& image) {
  const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
  ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                        int(gray.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  const ZXing::Result result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return Decoded{QString::fromStdString(result.text()), QString::fromStdString(result.ecLevel())};
}

}  // namespace

class TestQrCode : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void roundTrip_data() {
    QTest::addColumn<QString>("loginId");
    QTest::newRow("uuid") << "5f0c2a8e-3b1d-4c7e-9a21-8d4f6b0e1c37";
    QTest::newRow("short") << "qr_1001";
    QTest::newRow("long token-like id") << QString(120, QLatin1Char('x')) + QStringLiteral("-end");
    QTest::newRow("non-ASCII") << QStringLiteral("登录-42");
  }
  void roundTrip() {
    QFETCH(QString, loginId);
    // The card is white behind the transparent code.
    const QImage image = QrCodePainter::render(loginId, kCardContent, QrCodePainter::appIcon(), Qt::white);
    const std::optional<Decoded> decoded = decode(image);
    QVERIFY2(decoded, "the decoder found no QR code");
    QCOMPARE(decoded->text, loginId);
    QCOMPARE(decoded->ecLevel, QStringLiteral("H"));
  }

  // Whole-pixel modules: every pixel outside the centre tile is either background or exactly the
  // module colour, and the code sits inside the quiet margin.
  void modulesAreWholePixels() {
    const QString id = QStringLiteral("5f0c2a8e-3b1d-4c7e-9a21-8d4f6b0e1c37");
    const QImage image = QrCodePainter::render(id, kCardContent, QImage());
    const QrCodePainter::Matrix matrix = QrCodePainter::encode(id);
    QVERIFY(!matrix.isEmpty());
    const int module = (kCardContent - 2 * QrCodePainter::kQuietMargin) / matrix.width;
    QVERIFY(module >= 2);
    const QRgb ink = QrCodePainter::moduleColor().rgba();
    int dark = 0;
    QRect inked;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb px = image.pixel(x, y);
        if (px == 0u) continue;
        QCOMPARE(px, ink);
        ++dark;
        inked |= QRect(x, y, 1, 1);
      }
    }
    QCOMPARE(dark % (module * module), 0);
    QCOMPARE(inked.width(), matrix.width * module);  // finder patterns reach both edges
    QVERIFY(inked.left() >= QrCodePainter::kQuietMargin);
    QVERIFY(inked.top() >= QrCodePainter::kQuietMargin);
  }

  void unencodableTextDrawsNothing() {
    QVERIFY(QrCodePainter::encode(QString()).isEmpty());
    QVERIFY(
        QrCodePainter::encode(QString(4000, QLatin1Char('z'))).isEmpty());  // beyond version 40 at level H
    const QImage image = QrCodePainter::render(QString(), kCardContent, QrCodePainter::appIcon());
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) QCOMPARE(image.pixel(x, y), 0u);
  }
};

QTEST_MAIN(TestQrCode)
#include "tst_qr_code.moc"
