#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>

#include <optional>

namespace quarn {

// What a text input shows of a text kept elsewhere (a value of the draft that an input edits):
// the kept text replaces the shown one when they differ and the input does not have the
// keyboard focus, both when a new kept text arrives and when the focus leaves, so typing is
// never disturbed and what shows ends up equal to what is kept. A new `reset` serial (the kept
// texts were replaced by an action of the user's elsewhere, such as a rescan) replaces it even
// under focus.
class OutsideText : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QQuickItem* input READ input WRITE setInput NOTIFY inputChanged)
  Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
  Q_PROPERTY(int reset READ reset WRITE setReset NOTIFY resetChanged)
 public:
  using QObject::QObject;

  // The text an input showing `shown` is to show now, or none when it keeps its own.
  static std::optional<QString> shownText(const QString& shown, const QString& kept, bool focused,
                                          bool reset);

  QQuickItem* input() const { return _input; }
  void setInput(QQuickItem* input);
  QString value() const { return _value; }
  void setValue(const QString& value);
  int reset() const { return _reset; }
  void setReset(int reset);

 Q_SIGNALS:
  void inputChanged();
  void valueChanged();
  void resetChanged();

 private:
  void _apply(bool reset);

  QPointer<QQuickItem> _input;
  QString _value;
  int _reset = 0;
  bool _resetSet = false;
};

}  // namespace quarn
