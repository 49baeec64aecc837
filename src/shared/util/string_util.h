#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace quarn {

class StringUtil : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  using QObject::QObject;
  // An 11-character number as its first 3 characters, "****" and its last 4; any other
  // length unchanged.
  Q_INVOKABLE static QString formatMobile(const QString& text);
};

}  // namespace quarn
