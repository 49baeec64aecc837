/*
 * Checks and completes a typed web address, then passes it to the system's opener.
 * ExternalUrl::open(), called from QML, goes to the RootScope overload, which takes the process
 * runner from the scope and calls the ProcessRunner overload. Both overloads thus depend on
 * externalUrlTarget() for what may be opened.
 */
#include "shared/util/external_url.h"

#include "core/platform/process_runner.h"
#include "core/state/qml_scope.h"
#include "core/state/root_scope.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace quarn {

std::optional<QString> externalUrlTarget(const QString& text) {
  QString address = text.trimmed();
  if (address.isEmpty()) return std::nullopt;
  if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
      !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    // Another scheme ("file:", "javascript:", "mailto:") is refused rather than turned into a
    // host name; "host:8080/path" is a port, not a scheme.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9])"));
    if (otherScheme.match(address).hasMatch()) return std::nullopt;
    address.prepend(QLatin1String("https://"));
  }
  // Strict mode makes a malformed address invalid; the default tolerant mode would try to repair
  // it.
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  // Fully encoded, so spaces and non-ASCII characters in the path leave as percent escapes.
  return url.toString(QUrl::FullyEncoded);
}

bool openExternalUrl(ProcessRunner& processes, const QString& text) {
  const std::optional<QString> target = externalUrlTarget(text);
  // False here means the text was refused; a false further down comes from the opener.
  if (!target) return false;
#ifdef Q_OS_WIN
  return processes.startDetached(QStringLiteral("rundll32"),
                                 {QStringLiteral("url.dll,FileProtocolHandler"), *target});
#else
  Q_UNUSED(processes);
  return QDesktopServices::openUrl(QUrl(*target, QUrl::StrictMode));
#endif
}

bool openExternalUrl(RootScope& scope, const QString& text) {
  return openExternalUrl(*scope.platform().processes, text);
}

ExternalUrl* ExternalUrl::create(QQmlEngine* engine, QJSEngine*) {
  return qmlFromScope(engine, externalUrlProvider);
}

bool ExternalUrl::open(const QString& text) {
  return openExternalUrl(_scope, text);
}

ExternalUrl& externalUrlProvider(RootScope& scope) {
  // The new object keeps a reference to the scope, so it must not outlive it.
  return scope.provide<ExternalUrl>([&] { return new ExternalUrl(scope); });
}

}  // namespace quarn
