#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace quarn {

class ProcessRunner;
class RootScope;

// The address openExternalUrl opens for `text`: trimmed, with "https://" in front when it starts
// with neither "http://" nor "https://" (in any case); none when the text is empty or the
// result is not a well-formed http or https address with a host.
std::optional<QString> externalUrlTarget(const QString& text);

// Opens the address in the default browser without waiting: on Windows through "rundll32"
// "url.dll,FileProtocolHandler", elsewhere through the desktop's own opener. Never fails; only
// http and https addresses are opened. True when an opener was started.
bool openExternalUrl(ProcessRunner& processes, const QString& text);
bool openExternalUrl(RootScope& scope, const QString& text);

// QML: ExternalUrl.open(text).
class ExternalUrl : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
 public:
  explicit ExternalUrl(RootScope& scope, QObject* parent = nullptr) : QObject(parent), _scope(scope) {}
  static ExternalUrl* create(QQmlEngine* engine, QJSEngine*);
  Q_INVOKABLE bool open(const QString& text);

 private:
  RootScope& _scope;
};

ExternalUrl& externalUrlProvider(RootScope& scope);

}  // namespace quarn
