#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace quarn {

// The one way a focused control acts on the keyboard: Return, Enter or Space pressed on the item
// it is attached to emits `activated` once (a held key does not repeat it) and takes the key, so
// a button's own Space handling does not click it a second time.
// QML: `KeyActivation.onActivated: doIt()`.
class KeyActivation : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("KeyActivation is an attached property")
  QML_ATTACHED(quarn::KeyActivation)
 public:
  explicit KeyActivation(QObject* item);
  static KeyActivation* qmlAttachedProperties(QObject* item);

  // Whether `key` activates a control.
  static bool activates(int key);

 signals:
  void activated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace quarn
