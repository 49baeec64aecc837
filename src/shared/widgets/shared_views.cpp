/*
 * Opens QML popups, sheets and dialogs over a window and gives views small helpers for avatars,
 * focus and emoji. Calls that yield a value go through open, which creates a JavaScript promise,
 * hands its resolve function to the view as `resolver` and returns the promise. openPopup returns
 * the view itself instead. Both rely on _build, which places the view in the window's popup host
 * and ties its deletion to closed(), so a view opened here needs a closed() signal and an open
 * method.
 */
#include "shared/widgets/shared_views.h"

#include "l10n/app_localizations.h"
#include "shared/widgets/avatar_glyph.h"
#include "shared/widgets/emoji_insertion.h"
#include "shared/widgets/focus_reveal.h"

#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

namespace quarn {

Q_LOGGING_CATEGORY(lcSharedViews, "quarn.widgets")

QStringList SharedViews::commonEmojis() {
  // Adjacent literals join into one string, so each but the last must end in a space, or two emoji
  // would merge into one entry. Splitting at spaces also keeps an emoji together with its
  // variation selector.
  static const QStringList list =
      QString::fromUtf8(
          "😀 😃 😄 😁 😆 😅 😂 🤣 😊 😇 🙂 🙃 😉 😌 😍 🥰 😘 😗 😋 "
          "😛 "
          "😜 "
          "🤪 "
          "🤗 "
          "🤔 "
          "😐 😶 "
          "😏 😒 🙄 😬 😮 😲 😳 🥺 😢 😭 😤 😠 😡 🤬 😱 😨 😰 😥 😓 "
          "🤯 "
          "😴 "
          "🥱 "
          "👍 "
          "👎 "
          "👏 🙌 🙏 💪 👌 ✌️ 🤝 👀 🎉 🔥 ⭐ 💯 🤩 😎 ❤️ 🧡 💛 💚 💙 "
          "💜 "
          "🖤 "
          "💔")
          .split(u' ', Qt::SkipEmptyParts);
  return list;
}

// Creates the view without opening it. The result is null, with a warning logged, when the context
// has no engine or window or when the component cannot be created.
QObject* SharedViews::_build(QQuickItem* context, const QUrl& url, QVariantMap properties) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine || !context->window()) {
    qCWarning(lcSharedViews) << "cannot open" << url << "without a shown view";
    return nullptr;
  }
  QQuickItem* host = popupHost(context);
  // This sets the view's QML `parent` property, replacing one given by the caller; setParent below
  // separately makes the host its QObject owner.
  properties.insert(QStringLiteral("parent"), QVariant::fromValue<QObject*>(host));
  QQmlComponent component(engine, url);
  QObject* view = component.isError()
                      ? nullptr
                      : component.createWithInitialProperties(properties, engine->rootContext());
  if (!view) {
    qCWarning(lcSharedViews) << component.errors();
    return nullptr;
  }
  // Kept by the window until it has closed (JavaScript holds no reference to it).
  QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
  view->setParent(host);
  // The view is known here only as a QObject, hence the connection by name. deleteLater lets other
  // handlers of closed() finish before the view goes.
  connect(view, SIGNAL(closed()), view, SLOT(deleteLater()));
  return view;
}

QJSValue SharedViews::open(QQuickItem* context, const QUrl& url, const QVariantMap& properties) {
  QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
  if (!engine) {
    qCWarning(lcSharedViews) << "cannot open" << url << "without a shown view";
    // Without an engine no promise can be made, so the caller gets a plain undefined; the failure
    // further down does return a promise.
    return QJSValue(QJSValue::UndefinedValue);
  }
  // A Promise runs its executor at once, so `d.resolve` is already set when the script returns.
  QJSValue deferred =
      engine->evaluate(QStringLiteral("(function() { var d = {}; d.promise = new Promise(function(res) { "
                                      "d.resolve = res; }); return d; })()"));
  QJSValue resolve = deferred.property(QStringLiteral("resolve"));

  // The view calls `resolver` with its value once it has closed.
  QVariantMap initial = properties;
  initial.insert(QStringLiteral("resolver"), QVariant::fromValue(resolve));
  QObject* view = _build(context, url, initial);
  if (!view) {
    // Settles the promise although no view exists, so that a caller awaiting it is not left
    // hanging.
    resolve.call({QJSValue(QJSValue::UndefinedValue)});
    return deferred.property(QStringLiteral("promise"));
  }
  QMetaObject::invokeMethod(view, "open");
  return deferred.property(QStringLiteral("promise"));
}

// The returned view deletes itself after closing, so a caller that keeps the pointer has to watch
// for its destruction.
QObject* SharedViews::openPopup(QQuickItem* context, const QUrl& url, const QVariantMap& properties) {
  QObject* view = _build(context, url, properties);
  if (view) QMetaObject::invokeMethod(view, "open");
  return view;
}

QJSValue SharedViews::showAppSheet(QQuickItem* context, QQmlComponent* content, qreal barrierAlpha) {
  return open(context, QUrl(QStringLiteral("qrc:/Quarn/AppSheet.qml")),
              {{QStringLiteral("contentComponent"), QVariant::fromValue<QObject*>(content)},
               {QStringLiteral("barrierAlpha"), barrierAlpha}});
}

// Uses the same sheet as showAppSheet, but names the content by URL with its properties instead of
// passing a component.
QJSValue SharedViews::showAppSheetOf(QQuickItem* context, const QUrl& contentUrl,
                                     const QVariantMap& contentProperties, qreal barrierAlpha) {
  return open(context, QUrl(QStringLiteral("qrc:/Quarn/AppSheet.qml")),
              {{QStringLiteral("contentUrl"), contentUrl},
               {QStringLiteral("contentProperties"), contentProperties},
               {QStringLiteral("barrierAlpha"), barrierAlpha}});
}

QJSValue SharedViews::showCleanDatePicker(QQuickItem* context, QDate firstDay, QDate initialDay,
                                          QDate lastDay) {
  // Days travel as [year, month, day] lists with months counted from 1, so March is 3, where a
  // JavaScript Date would use 2.
  auto ymd = [](QDate d) { return QVariantList{d.year(), d.month(), d.day()}; };
  return open(
      context, QUrl(QStringLiteral("qrc:/Quarn/CleanDatePicker.qml")),
      {{QStringLiteral("firstDay"), ymd(firstDay)},
       {QStringLiteral("initialDay"), ymd(initialDay)},
       {QStringLiteral("lastDay"), ymd(lastDay)},
       // The picker's controls (week row, month grid) take their day names from it.
       {QStringLiteral("locale"), QLocale(isChineseText() ? QLocale::Chinese : QLocale::English,
                                          isChineseText() ? QLocale::China : QLocale::UnitedStates)}});
}

QJSValue SharedViews::showCleanDatePicker(QQuickItem* context, const DayRange& range) {
  // The local object serves only to reach the member function. It may go at once, since the view
  // is owned by its host and connected to itself.
  SharedViews views;
  return views.showCleanDatePicker(context, range.first, range.initial, range.last);
}

// The promise from open is dropped here; the dialog receives `action` as a property instead.
void SharedViews::showConfirmationDialog(QQuickItem* context, const QString& message, const QJSValue& action,
                                         const QString& title) {
  open(context, QUrl(QStringLiteral("qrc:/Quarn/ConfirmationDialog.qml")),
       {{QStringLiteral("message"), message},
        {QStringLiteral("title"), title},
        {QStringLiteral("action"), QVariant::fromValue(action)}});
}

QQuickItem* SharedViews::popupHost(QQuickItem* context) const {
  QQuickWindow* window = context ? context->window() : nullptr;
  if (!window) return nullptr;
  // A window can name its host in a `popupHost` property. Where that is absent or null, the cast
  // gives null and the content item is used.
  if (auto* host = window->property("popupHost").value<QQuickItem*>()) return host;
  return window->contentItem();
}

void SharedViews::revealFocus(QQuickItem* item) const {
  revealInFlickables(item);
}

// True only for a host the window names itself, not for the content item that popupHost falls back
// to.
bool SharedViews::isNamedPopupHost(QQuickItem* item) const {
  QQuickWindow* window = item ? item->window() : nullptr;
  return window && window->property("popupHost").value<QQuickItem*>() == item;
}

QString SharedViews::avatarGlyph(const QString& name, const QString& fallback) const {
  // The qualifier is needed: the bare name would find this member first and call it without end.
  return quarn::avatarGlyph(name, fallback);
}

// Lets insertEmoji work out the new text, then applies the difference to the field as a removal
// and an insertion, and returns the text the field ends up with.
QString SharedViews::insertEmojiInto(QObject* field, const QString& emoji) const {
  if (!field) return {};
  const QString text = field->property("text").toString();
  const QVariant selStart = field->property("selectionStart");
  const QVariant selEnd = field->property("selectionEnd");
  const QVariant caret = field->property("cursorPosition");
  // -1 lies outside the text, so insertEmoji appends the emoji when the field offers neither a
  // selection nor a caret.
  int start = -1;
  int end = -1;
  if (selStart.isValid() && selEnd.isValid() && selStart.toInt() != selEnd.toInt()) {
    start = selStart.toInt();
    end = selEnd.toInt();
  } else if (caret.isValid()) {
    start = end = caret.toInt();
  }
  const EmojiInsertion r = quarn::insertEmoji(text, start, end, emoji);
  // Recovers the edited range from the result, as insertEmoji may have widened it to whole
  // characters. Replacing 1 to 3 of "abcd" with a two-unit emoji gives a caret of 3 and a length
  // of 4, so `from` is 3 - 2 = 1 and `removed` is 4 + 2 - 4 = 2.
  const int from = r.cursor - int(emoji.size());
  const int removed = int(text.size() + emoji.size() - r.text.size());
  // invokeMethod returns false when the field has no such method. Should the removal work and the
  // insertion fail, the fallback still ends at `r.text`, because it sets the whole text.
  const bool edited =
      QMetaObject::invokeMethod(field, "remove", Q_ARG(int, from), Q_ARG(int, from + removed)) &&
      QMetaObject::invokeMethod(field, "insert", Q_ARG(int, from), Q_ARG(QString, emoji));
  if (!edited) {
    qCWarning(lcSharedViews) << "cannot edit" << field << "in place; its text is replaced";
    field->setProperty("text", r.text);
  }
  // Set after either path, because the caret belongs behind the emoji however the text was
  // changed.
  field->setProperty("cursorPosition", r.cursor);
  return field->property("text").toString();
}

int SharedViews::doubleClickInterval() const {
  return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

}  // namespace quarn
