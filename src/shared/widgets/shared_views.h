#pragma once

#include "shared/widgets/day_range.h"

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QJSValue>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class QQmlComponent;
class QQuickItem;

namespace quarn {

// The shared views that are opened rather than placed (the bottom sheet, the date picker, the
// confirmation dialog) and
// the small rules behind the avatar and emoji views, for QML.
class SharedViews : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QStringList commonEmojis READ commonEmojis CONSTANT)
 public:
  using QObject::QObject;

  static QStringList commonEmojis();

  // Opens `content` on a modal bottom sheet over `context`'s window. The promise resolves, when
  // the sheet closes, with the value given to the sheet's done(value), or undefined when dismissed.
  // The content reaches the sheet through a `sheet` property when it declares one.
  Q_INVOKABLE QJSValue showAppSheet(QQuickItem* context, QQmlComponent* content, qreal barrierAlpha = 0.25);
  // The same with the content built from the QML file `contentUrl` with `contentProperties`, so
  // that nothing of the sheet belongs to the view that opened it.
  Q_INVOKABLE QJSValue showAppSheetOf(QQuickItem* context, const QUrl& contentUrl,
                                      const QVariantMap& contentProperties, qreal barrierAlpha = 0.25);

  // Opens the popup of the QML file `url` with `properties` over `context`'s window and returns
  // it (null when it cannot be built). It is kept by the window until it has closed.
  Q_INVOKABLE QObject* openPopup(QQuickItem* context, const QUrl& url, const QVariantMap& properties);

  // Opens the date dialog; the promise resolves with the picked day (a Date at local midnight)
  // or null when the dialog is dismissed.
  Q_INVOKABLE QJSValue showCleanDatePicker(QQuickItem* context, QDate firstDay, QDate initialDay,
                                           QDate lastDay);
  // The same for the view models, with the range their rule gives.
  static QJSValue showCleanDatePicker(QQuickItem* context, const DayRange& range);

  // Opens the modal yes/no dialog over `context`'s window and returns at once. "OK" starts
  // `action` (a function, not awaited) and closes; "Cancel", Escape and the barrier run nothing.
  Q_INVOKABLE void showConfirmationDialog(QQuickItem* context, const QString& message, const QJSValue& action,
                                          const QString& title);

  // Where popups over `context`'s window go: the window's `popupHost` item when it names one
  // (the card inside the frame's shadow margin), else the window's content item.
  Q_INVOKABLE QQuickItem* popupHost(QQuickItem* context) const;
  // The platform's double-click interval in ms (the time a second press may follow the first).
  Q_INVOKABLE int doubleClickInterval() const;
  // Whether `item` is the popup host its window names (the card inside the window frame).
  Q_INVOKABLE bool isNamedPopupHost(QQuickItem* item) const;

  // Scrolls the lists and pages around the item that has just taken the keyboard focus so that
  // it shows (the root window calls it on every move of the focus).
  Q_INVOKABLE void revealFocus(QQuickItem* item) const;

  Q_INVOKABLE QString avatarGlyph(const QString& name, const QString& fallback) const;
  // Inserts `emoji` into a text control (TextInput, TextEdit and the controls built on them) at its
  // selection, else its caret, through the control's own remove/insert, so that a binding on its
  // `text` stays; the caret ends after the emoji. Returns the control's new text.
  Q_INVOKABLE QString insertEmojiInto(QObject* field, const QString& emoji) const;

 private:
  QJSValue open(QQuickItem* context, const QUrl& url, const QVariantMap& properties);
  // Builds the popup of `url` in the engine's root context, never in the context of the view
  // that asks (a wall page, a list delegate): when that view goes, its context takes the
  // bindings and handlers of everything built in it along, and the popup could no longer close.
  QObject* _build(QQuickItem* context, const QUrl& url, QVariantMap properties);
};

}  // namespace quarn
