/*
 * Derives a light colour scheme from an accent theme's seed and wraps it in fixed measures and
 * text styles. Tones vary the seed's lightness and saturation, while the tertiary pair starts from
 * a turned hue and the error colours ignore the seed. The font part is independent of the theme:
 * it changes Qt's application-wide substitution table.
 */
#include "shared/theme/app_theme.h"

#include <QFont>
#include <QFontInfo>
#include <QMetaEnum>

#include <algorithm>

namespace quarn {

QRgb seedColor(AppTheme theme) {
  switch (theme) {
    case AppTheme::purple:
      return 0xFF5856D6;
    case AppTheme::blue:
      return 0xFF3578CC;
    case AppTheme::green:
      return 0xFF1C9C8B;
    case AppTheme::red:
      return 0xFFD8674F;
    case AppTheme::pink:
      return 0xFFD9789B;
    case AppTheme::yellow:
      return 0xFFC8921F;
  }
  // Reached only by a value outside the enum, such as a cast integer, which gets the purple seed.
  return 0xFF5856D6;
}

QString toString(AppTheme theme) {
  const QMetaEnum e = QMetaEnum::fromType<AppTheme>();
  return QStringLiteral("AppTheme.") + QLatin1String(e.valueToKey(static_cast<int>(theme)));
}

namespace {

// A tone of the seed's hue: `lightness` in 0..100, chroma scaled by `chroma`.
QRgb tone(QRgb seed, double lightness, double chroma) {
  const QColor c = QColor::fromRgb(seed).toHsl();
  // A grey has no hue and reports -1, which becomes 0 here.
  const double hue = std::max(0.0, double(c.hslHueF()));
  // Scales the seed's own saturation: purple's is about 0.61, so a chroma of 0.9 gives about 0.55.
  const double sat = std::clamp(double(c.hslSaturationF()) * chroma, 0.0, 1.0);
  return QColor::fromHslF(hue, sat, std::clamp(lightness / 100.0, 0.0, 1.0)).rgba();
}

QRgb rotated(QRgb seed, int degrees) {
  QColor c = QColor::fromRgb(seed).toHsl();
  // The remainder wraps the hue round the circle: pink's, about 338, turned by 60 becomes 38. It
  // wraps upwards only, so a negative sum would stay negative.
  int h = c.hslHue() < 0 ? 0 : (c.hslHue() + degrees) % 360;
  return QColor::fromHsl(h, c.hslSaturation(), c.lightness()).rgba();
}

}  // namespace

ColorScheme getFlexScheme(AppTheme theme) {
  const QRgb seed = seedColor(theme);
  const QRgb third = rotated(seed, 60);
  // The fields have no defaults of their own; the braces zero them, and a field left unset below
  // would be fully transparent.
  ColorScheme s{};
  s.primary = seed;
  s.onPrimary = 0xFFFFFFFF;
  s.primaryContainer = tone(seed, 90, 0.9);
  // Containers at lightness 90 or 92 carry text at 12, so dark on light holds for each seed.
  s.onPrimaryContainer = tone(seed, 12, 0.9);
  s.secondary = tone(seed, 42, 0.35);
  s.onSecondary = 0xFFFFFFFF;
  s.secondaryContainer = tone(seed, 92, 0.35);
  s.onSecondaryContainer = tone(seed, 12, 0.35);
  s.tertiary = tone(third, 42, 0.5);
  s.onTertiary = 0xFFFFFFFF;
  s.error = 0xFFBA1A1A;
  s.onError = 0xFFFFFFFF;
  s.surface = tone(seed, 98.5, 0.15);
  s.onSurface = tone(seed, 10, 0.1);
  s.surfaceVariant = tone(seed, 91, 0.15);
  s.onSurfaceVariant = tone(seed, 30, 0.15);
  s.outline = tone(seed, 50, 0.1);
  s.outlineVariant = tone(seed, 80, 0.1);
  return s;
}

QString textFamily() {
  return QStringLiteral("Microsoft YaHei, Noto Sans CJK SC, Noto Sans, sans-serif");
}

void installTextFamily() {
  const QString family = textFamily();
  // A second call must stop here, since its probe would already resolve through the substitutes.
  if (!QFont::substitutes(family).isEmpty()) return;
  // The face Latin text takes without the substitutes. The probe's size is one no text uses,
  // so no text finds the probe's cached engines, which were chosen before the substitutes.
  QFont probe;
  // The whole comma-separated list is one name, and must equal the key given to
  // insertSubstitutions below.
  probe.setFamily(family);
  probe.setPixelSize(97);
  const QString latin = QFontInfo(probe).family();
  // Qt tries substitutes in order, so the Latin face stands before the Han one to keep Latin text
  // in it.
  QFont::insertSubstitutions(family, {QStringLiteral("Microsoft YaHei"), latin,
                                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans")});
}

ThemeData theme(const ColorScheme& scheme) {
  ThemeData t{};
  t.scheme = scheme;
  t.fontFamily = QStringLiteral("Microsoft YaHei");
  t.pageBackground = 0xFFF5F4F1;
  t.fieldFill = 0xFFF8F7F3;
  t.fieldRadius = 12;
  t.hintColor = 0x59000000;
  t.buttonRadius = 16;
  t.legacyButtonWidth = 88;
  t.legacyButtonHeight = 36;
  // Each style is size, weight, colour. The colours are black with the strength in the alpha byte:
  // 0xE6 is about 90 %, 0x8C 55 % and 0x59 35 %.
  t.headlineLarge = {20, 600, 0xE6000000};
  t.headlineMedium = {18, 600, 0xE6000000};
  t.headlineSmall = {17, 600, 0xE6000000};
  t.bodyLarge = {16, 400, 0xE6000000};
  t.bodyMedium = {14, 400, 0xE6000000};
  t.bodySmall = {12, 400, 0x8C000000};
  t.labelLarge = {14, 600, 0xE6000000};
  t.labelMedium = {12, 500, 0x8C000000};
  t.labelSmall = {10, 500, 0x59000000};
  return t;
}

}  // namespace quarn
