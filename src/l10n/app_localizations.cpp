/*
 * Keeps one process-wide localisation pointer and the language-code rules around it. A locale name
 * is first cut down to a current bare language code, on which both the support test and the system
 * resolution build. The text tests and the request language read the shared pointer, which is null
 * until the setter first stores a localisation, so each of them has an answer for null.
 */
#include "l10n/app_localizations.h"

#include <QStringList>

#include <QHash>
#include <QRegularExpression>

namespace quarn {

namespace {
L10nPtr& slot() {
  static L10nPtr current;
  return current;
}
}  // namespace

L10nPtr lookupAppLocalizations(const QString& languageCode) {
  static const L10nPtr en = std::make_shared<AppLocalizationsEn>();
  static const L10nPtr zh = std::make_shared<AppLocalizationsZh>();
  return languageCode == QLatin1String("zh") ? zh : en;
}

QString canonicalLanguageCode(const QString& localeName) {
  // Lower case comes before the lookup because the table's keys are lower case: " IW_il " becomes
  // "iw", then "he". An empty name stays empty.
  QString lang = localeName.trimmed().section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
  static const QHash<QString, QString> deprecated = {
      {QStringLiteral("iw"), QStringLiteral("he")}, {QStringLiteral("in"), QStringLiteral("id")},
      {QStringLiteral("ji"), QStringLiteral("yi")}, {QStringLiteral("jw"), QStringLiteral("jv")},
      {QStringLiteral("mo"), QStringLiteral("ro")}, {QStringLiteral("tl"), QStringLiteral("fil")},
  };
  return deprecated.value(lang, lang);
}

bool isSupportedLocale(const QString& localeName) {
  const QString code = canonicalLanguageCode(localeName);
  return code == QLatin1String("en") || code == QLatin1String("zh");
}

QString resolveSystemLocale(const QStringList& preferred) {
  for (const QString& name : preferred) {
    // The caller's order decides: "fr-FR", "zh-CN", "en-US" gives "zh".
    if (isSupportedLocale(name)) return canonicalLanguageCode(name);
  }
  return QStringLiteral("en");
}

L10nPtr globalL10n() {
  return slot();
}

void setGlobalL10n(L10nPtr l10n) {
  slot() = std::move(l10n);
}

bool isChineseText(const AppLocalizations* l10n) {
  return l10n && l10n->isChinese();
}

bool isChineseText() {
  return isChineseText(slot().get());
}

bool isEnglishByLocaleName() {
  const auto& l = slot();
  return l && l->localeName().startsWith(QLatin1String("en"));
}

QString currentRequestLanguage(const QStringList& systemLanguages) {
  const auto& l = slot();
  const QString name =
      l ? l->localeName()
        : canonicalLanguageCode(systemLanguages.isEmpty() ? QString() : systemLanguages.first());
  // Anything but English asks for Chinese, so "fr-FR" or an empty list gives "zh" here.
  return name.startsWith(QLatin1String("en")) ? QStringLiteral("en") : QStringLiteral("zh");
}

}  // namespace quarn
