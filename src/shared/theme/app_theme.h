#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace quarn {

// The accent themes, each with its seed colour.
class AppThemes {
  Q_GADGET
 public:
  enum class AppTheme { purple, blue, green, red, pink, yellow };
  Q_ENUM(AppTheme)
};
using AppTheme = AppThemes::AppTheme;

QRgb seedColor(AppTheme theme);
// "AppTheme." + the value's name, e.g. "AppTheme.purple".
QString toString(AppTheme theme);

struct TextStyle {
  int size = 14;
  int weight = 400;
  QRgb color = 0xE6000000;
  bool operator==(const TextStyle&) const = default;
};

// The colour scheme derived from a seed (light brightness), with primary = the seed and
// on-primary white.
struct ColorScheme {
  QRgb primary, onPrimary, primaryContainer, onPrimaryContainer;
  QRgb secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QRgb tertiary, onTertiary;
  QRgb error, onError;
  QRgb surface, onSurface, surfaceVariant, onSurfaceVariant, outline, outlineVariant;
  bool operator==(const ColorScheme&) const = default;
};

struct ThemeData {
  ColorScheme scheme;
  QString fontFamily;
  QRgb pageBackground;
  QRgb fieldFill;
  int fieldRadius;
  QRgb hintColor;
  int buttonRadius;
  int legacyButtonWidth, legacyButtonHeight;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;
  bool operator==(const ThemeData&) const = default;
};

// The family every text of the screens asks for (Theme.fontFamily). Qt takes the list as one
// family name, which installTextFamily() resolves.
QString textFamily();
// Teaches the font database what textFamily() stands for: the theme's face where it is
// installed, else the face the name resolves to for Latin text (the locale's default), and
// Noto Sans CJK SC ahead of the system's fallbacks for Han text. Without it an English
// locale draws Chinese in the Japanese glyph forms, found after a long walk of fallbacks.
// Call once a QGuiApplication exists, before the first text is laid out.
void installTextFamily();

ColorScheme getFlexScheme(AppTheme theme);
ThemeData theme(const ColorScheme& scheme);

}  // namespace quarn
