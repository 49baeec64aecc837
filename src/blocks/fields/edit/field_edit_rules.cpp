/*
 * Decides which editor a field gets, how typed text becomes a number, how a choice list changes
 * and which days the date picker offers. The static functions hold the rules and take all they
 * need as arguments. The members called from QML wrap them, turning a QVariant into Json and
 * reading the current time from the clock.
 */
#include "field_edit_rules.h"

#include "blocks/fields/block_value.h"
#include "blocks/fields/card_field_model.h"
#include "core/platform/clock.h"
#include "core/state/root_scope.h"
#include "features/editor/presentation/publish_controller.h"
#include "shared/widgets/shared_views.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QQuickItem>

#include <cmath>

namespace quarn {

FieldEditRules::FieldEditRules(std::shared_ptr<Clock> clock, QObject* parent)
    : QObject(parent), _clock(std::move(clock)) {}

FieldEditRules* FieldEditRules::create(QQmlEngine* engine, QJSEngine*) {
  RootScope* scope = RootScope::of(engine);
  if (!scope) qFatal("FieldEditRules requested from an engine without a RootScope");
  // No parent is passed, because the QML engine takes ownership of the singleton that create
  // returns.
  return new FieldEditRules(scope->platform().clock);
}

QString FieldEditRules::editorFor(FieldKind kind) {
  switch (kind) {
    case FieldKind::text:
    case FieldKind::dateRange:
      return QStringLiteral("TextFieldEdit");
    case FieldKind::number:
      return QStringLiteral("NumberFieldEdit");
    case FieldKind::date:
      return QStringLiteral("DateFieldEdit");
    case FieldKind::rating:
      return QStringLiteral("RatingFieldEdit");
    case FieldKind::mood:
      return QStringLiteral("MoodFieldEdit");
    case FieldKind::select:
      return QStringLiteral("SelectFieldEdit");
    case FieldKind::multiSelect:
      return QStringLiteral("MultiSelectFieldEdit");
    case FieldKind::check:
      return QStringLiteral("CheckFieldEdit");
  }
  // The switch has no default, so a compiler can warn about a kind without a case; a value outside
  // the listed kinds ends up here.
  return QStringLiteral("TextFieldEdit");
}

QString FieldEditRules::numberFilter(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text)
    if ((c >= u'0' && c <= u'9') || c == u'.') out.append(c);
  return out;
}

std::optional<Json> FieldEditRules::parseNumber(const QString& text) {
  const QString t = numberFilter(text);
  // Comparing with the unfiltered text refuses input that the filter would silently change: "-5"
  // gives none instead of 5, and "1e3" none instead of 13.
  if (t.isEmpty() || t != text || t.count(u'.') > 1 || t == QStringLiteral(".")) return std::nullopt;
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  // Below 9.0e15 a double holds whole numbers exactly and the cast fits qint64. So "3.0" becomes
  // the integer 3, while "2.5" and a 1 with sixteen zeros stay doubles.
  if (d == std::floor(d) && std::fabs(d) < 9.0e15) return Json(static_cast<qint64>(d));
  return Json(d);
}

QStringList FieldEditRules::toggleChoice(const QStringList& chosen, const QString& option) {
  QStringList next = chosen;
  // A duplicate of the option goes too, so one tap is enough to unselect it.
  if (next.contains(option))
    next.removeAll(option);
  else
    next.append(option);
  return next;
}

DayRange FieldEditRules::dateRange(const Json& value, const QDateTime& now) {
  const QDate today = now.toLocalTime().date();
  const std::optional<QDateTime> stored = BlockValue::date(value);
  // The stored moment is turned into a local day just as today is, so a time near midnight counts
  // for the day the user sees.
  return DayRange::around(QDate(today.year() - 10, 1, 1), stored ? stored->toLocalTime().date() : today,
                          QDate(today.year() + 30, 1, 1));
}

QString FieldEditRules::isoDay(QDate day) {
  return QDateTime(day, QTime(0, 0)).toString(Qt::ISODateWithMs);
}

QString FieldEditRules::editorName(const QString& kind) const {
  // Names are matched by trying the kinds in this list; a kind left out of it would get the text
  // editor.
  for (FieldKind k :
       {FieldKind::text, FieldKind::number, FieldKind::date, FieldKind::dateRange, FieldKind::rating,
        FieldKind::mood, FieldKind::select, FieldKind::multiSelect, FieldKind::check})
    if (CardFieldModel::kindName(k) == kind) return editorFor(k);
  return editorFor(FieldKind::text);
}

QVariant FieldEditRules::numberOf(const QString& text) const {
  const std::optional<Json> n = parseNumber(text);
  // The empty variant lets QML tell "no number" from a real 0.
  if (!n) return {};
  if (n->is_number_integer()) return QVariant::fromValue(n->get<qint64>());
  return n->get<double>();
}

namespace {
// A value without a JSON form is treated as null.
Json jsonOf(const QVariant& value) {
  return PublishController::jsonFromVariant(value).value_or(Json());
}
}  // namespace

QVariantMap FieldEditRules::dateRangeOf(const QVariant& value) const {
  return dateRange(jsonOf(value), _clock->now()).toVariantMap();
}

QJSValue FieldEditRules::pickDate(QQuickItem* context, const QVariant& value) {
  return SharedViews::showCleanDatePicker(context, dateRange(jsonOf(value), _clock->now()));
}

}  // namespace quarn
