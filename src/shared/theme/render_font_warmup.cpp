#include "shared/theme/render_font_warmup.h"

#include <QFontMetricsF>
#include <QQuickWindow>
#include <QRunnable>
#include <QTextLayout>

#include <utility>

namespace quarn {
namespace {

// Latin letters, digits and punctuation, and Chinese characters with their punctuation: the
// scripts whose fallback fonts the screens' labels and names need. Not emoji: only a record's text
// may show them, and loading the emoji font for every size would cost ten times what it saves.
constexpr char16_t kSample[] = u"Aa09.,:(…) 今天的记录，成员。";

class FontWarmup : public QRunnable {
 public:
  explicit FontWarmup(QList<QFont> fonts) : _fonts(std::move(fonts)) {}

  void run() override {
    const QString sample = QString::fromUtf16(kSample);
    for (const QFont& font : std::as_const(_fonts)) {
      // What a text node asks first (its line height), then the glyphs of each script, which
      // load the fallback fonts.
      (void)QFontMetricsF(font).height();
      QTextLayout layout(sample, font);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      (void)layout.glyphRuns();
    }
  }

 private:
  QList<QFont> _fonts;
};

}  // namespace

QList<QFont> startFonts(const QString& family) {
  // The sizes and weights of the home screen's text: the top bar, the feed's records and the
  // member strip.
  const std::pair<int, int> styles[] = {{10, 500}, {11, 500}, {12, 400}, {12, 500}, {13, 400},
                                        {13, 500}, {14, 400}, {14, 700}, {15, 700}, {16, 500}};
  QList<QFont> fonts;
  for (const auto& [size, weight] : styles) {
    QFont font;
    font.setFamily(family);
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(weight));
    fonts.append(font);
  }
  return fonts;
}

void warmRenderThreadFonts(QQuickWindow& window, QList<QFont> fonts) {
  // Before the next frame is rendered, its synchronization done: neither the GUI thread nor the
  // first frame's swap waits for it.
  QObject::connect(
      &window, &QQuickWindow::frameSwapped, &window,
      [window = &window, fonts = std::move(fonts)] {
        window->scheduleRenderJob(new FontWarmup(fonts), QQuickWindow::BeforeRenderingStage);
      },
      static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

}  // namespace quarn
