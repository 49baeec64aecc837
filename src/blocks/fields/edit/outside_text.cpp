#include "outside_text.h"

#include <QVariant>

namespace quarn {

std::optional<QString> OutsideText::shownText(const QString& shown, const QString& kept, bool focused,
                                              bool reset) {
  if (kept == shown || (focused && !reset)) return std::nullopt;
  return kept;
}

void OutsideText::setInput(QQuickItem* input) {
  if (_input == input) return;
  if (_input) disconnect(_input, nullptr, this, nullptr);
  _input = input;
  if (_input) connect(_input, &QQuickItem::activeFocusChanged, this, [this] { _apply(false); });
  Q_EMIT inputChanged();
}

void OutsideText::setValue(const QString& value) {
  if (_value == value) return;
  _value = value;
  Q_EMIT valueChanged();
  _apply(false);
}

void OutsideText::setReset(int reset) {
  // The first serial is where the input starts, not a reset.
  const bool first = !_resetSet;
  _resetSet = true;
  if (_reset == reset) return;
  _reset = reset;
  Q_EMIT resetChanged();
  // Once every binding of the same change has settled, the new kept text included.
  if (!first)
    QMetaObject::invokeMethod(
        this, [this] { _apply(true); }, Qt::QueuedConnection);
}

void OutsideText::_apply(bool reset) {
  if (!_input) return;
  const QString shown = _input->property("text").toString();
  if (const std::optional<QString> next = shownText(shown, _value, _input->hasActiveFocus(), reset))
    _input->setProperty("text", *next);
}

}  // namespace quarn
