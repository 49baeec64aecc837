#pragma once

#include "blocks/card_definition.h"
#include "shared/util/json_reader.h"
#include "shared/widgets/day_range.h"

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QDateTime>
#include <QJSValue>
#include <QObject>
#include <QVariant>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;
#include <QQuickItem>

namespace quarn {

class Clock;

// The rules of the card field editors, over the scope's clock.
class FieldEditRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit FieldEditRules(std::shared_ptr<Clock> clock, QObject* parent = nullptr);
  static FieldEditRules* create(QQmlEngine* engine, QJSEngine*);

  // The editor of each field kind (EditField).
  static QString editorFor(FieldKind kind);
  // The text with every character other than a digit or "." dropped.
  static QString numberFilter(const QString& text);
  // The filtered text as a number: whole numbers as integers; none for "" and anything that
  // does not read as one number ("1.2.3", ".").
  static std::optional<Json> parseNumber(const QString& text);
  // The chosen list after a tap on `option`: removed when chosen, appended otherwise.
  static QStringList toggleChoice(const QStringList& chosen, const QString& option);
  // The date picker's range for a day in `now`'s year: 1 January ten years back to 1 January
  // thirty years ahead; the initial day is the stored date (else today) moved into that range.
  static DayRange dateRange(const Json& value, const QDateTime& now);
  // Midnight of `day` as local ISO-8601 text with milliseconds and without an offset
  // (2025-03-01T00:00:00.000).
  static QString isoDay(QDate day);

  // QML forms.
  Q_INVOKABLE QString editorName(const QString& kind) const;
  Q_INVOKABLE QString filterNumber(const QString& text) const { return numberFilter(text); }
  // The number of the text, or undefined.
  Q_INVOKABLE QVariant numberOf(const QString& text) const;
  Q_INVOKABLE QStringList toggled(const QStringList& chosen, const QString& option) const {
    return toggleChoice(chosen, option);
  }
  // Opens the shared date picker for `value`; the promise resolves with the ISO text of the
  // picked day, or null when dismissed.
  Q_INVOKABLE QJSValue pickDate(QQuickItem* context, const QVariant& value);
  // {first, initial, last} as "yyyy-MM-dd", for tests and the view.
  Q_INVOKABLE QVariantMap dateRangeOf(const QVariant& value) const;
  // The local day of a picked date (a JavaScript Date) as ISO text.
  Q_INVOKABLE QString isoOf(const QDateTime& day) const { return isoDay(day.toLocalTime().date()); }

 private:
  std::shared_ptr<Clock> _clock;
};

}  // namespace quarn
