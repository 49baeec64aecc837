/*
 * Exposes the current theme's colours, font family and accent name to QML as read-only properties,
 * and to C++ through accent() and data(). setAccent() is the one way in: it replaces the accent
 * and the theme data together, then emits changed(), and bindings read the getters again. The
 * colour getters convert from the stored scheme on each call, so no second copy can fall out of
 * step.
 */
#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QQmlEngine>

namespace quarn {

// The theme in force, for QML (read through the Theme singleton). The root calls setAccent()
// whenever the accent theme of the editor state changes.
class ThemeBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(AppThemeData)
  QML_SINGLETON
  Q_PROPERTY(QString textFamily READ textFamily CONSTANT)
  Q_PROPERTY(QString accentName READ accentName NOTIFY changed)
  Q_PROPERTY(QColor primary READ primary NOTIFY changed)
  Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY changed)
  Q_PROPERTY(QColor primaryContainer READ primaryContainer NOTIFY changed)
  Q_PROPERTY(QColor onPrimaryContainer READ onPrimaryContainer NOTIFY changed)
  Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
  Q_PROPERTY(QColor secondaryContainer READ secondaryContainer NOTIFY changed)
  Q_PROPERTY(QColor surface READ surface NOTIFY changed)
  Q_PROPERTY(QColor surfaceVariant READ surfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor onSurface READ onSurface NOTIFY changed)
  Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant NOTIFY changed)
  Q_PROPERTY(QColor outline READ outline NOTIFY changed)
  Q_PROPERTY(QColor outlineVariant READ outlineVariant NOTIFY changed)
  Q_PROPERTY(QColor error READ error NOTIFY changed)
 public:
  static ThemeBridge* instance();
  // The QML engine's entry point; it hands out the same object as instance(), so C++ and QML see
  // one state.
  static ThemeBridge* create(QQmlEngine*, QJSEngine*);

  // Setting the accent already in force does nothing, not even a signal.
  void setAccent(AppTheme accent);
  AppTheme accent() const { return _accent; }
  // The reference stays valid, but its contents are overwritten by the next accent change.
  const ThemeData& data() const { return _data; }

  // The qualified name reaches the free function; unqualified, the call would find this method and
  // recurse without end.
  QString textFamily() const { return quarn::textFamily(); }
  QString accentName() const { return toString(_accent); }
  // fromRgba() keeps the alpha byte, which QColor's constructor from a QRgb ignores.
  QColor primary() const { return QColor::fromRgba(_data.scheme.primary); }
  QColor onPrimary() const { return QColor::fromRgba(_data.scheme.onPrimary); }
  QColor primaryContainer() const { return QColor::fromRgba(_data.scheme.primaryContainer); }
  QColor onPrimaryContainer() const { return QColor::fromRgba(_data.scheme.onPrimaryContainer); }
  QColor secondary() const { return QColor::fromRgba(_data.scheme.secondary); }
  QColor secondaryContainer() const { return QColor::fromRgba(_data.scheme.secondaryContainer); }
  QColor surface() const { return QColor::fromRgba(_data.scheme.surface); }
  QColor surfaceVariant() const { return QColor::fromRgba(_data.scheme.surfaceVariant); }
  QColor onSurface() const { return QColor::fromRgba(_data.scheme.onSurface); }
  QColor onSurfaceVariant() const { return QColor::fromRgba(_data.scheme.onSurfaceVariant); }
  QColor outline() const { return QColor::fromRgba(_data.scheme.outline); }
  QColor outlineVariant() const { return QColor::fromRgba(_data.scheme.outlineVariant); }
  QColor error() const { return QColor::fromRgba(_data.scheme.error); }

 Q_SIGNALS:
  // Shared by every property with a NOTIFY, so one accent change refreshes them all.
  void changed();

 private:
  ThemeBridge();
  // Must match the accent the constructor builds _data from: setAccent() returns early on an equal
  // value, so a mismatch would leave the wrong colours in place.
  AppTheme _accent = AppTheme::purple;
  ThemeData _data;
};

}  // namespace quarn
