#pragma once

#include <QObject>
#include <QQmlEngine>

namespace quarn {

// What QML's L10n singleton reads: whether the active localisation is Chinese. The root
// sets it on every build; L10n.t(en, zh) bindings depend on `chinese` and so follow changes.
class L10nBridge : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(AppL10n)
  QML_SINGLETON
  Q_PROPERTY(bool chinese READ chinese NOTIFY changed)
  Q_PROPERTY(QString localeName READ localeName NOTIFY changed)
 public:
  static L10nBridge* instance();
  static L10nBridge* create(QQmlEngine*, QJSEngine*);

  bool chinese() const;
  QString localeName() const;
  // Re-reads globalL10n and notifies bindings.
  void refresh();

 Q_SIGNALS:
  void changed();

 private:
  L10nBridge() = default;
  bool _chinese = false;
  QString _name;
};

}  // namespace quarn
