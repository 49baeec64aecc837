#pragma once

#include <QString>

#include <memory>

namespace quarn {

// The active localisation. It carries only its locale name; texts are inline English/Chinese pairs.
class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;
  const QString& localeName() const { return _localeName; }
  virtual bool isChinese() const = 0;

 protected:
  explicit AppLocalizations(QString name) : _localeName(std::move(name)) {}

 private:
  QString _localeName;
};

class AppLocalizationsEn final : public AppLocalizations {
 public:
  AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}
  bool isChinese() const override { return false; }
};

class AppLocalizationsZh final : public AppLocalizations {
 public:
  AppLocalizationsZh() : AppLocalizations(QStringLiteral("zh")) {}
  bool isChinese() const override { return true; }
};

using L10nPtr = std::shared_ptr<const AppLocalizations>;

// "en" gives English, "zh" Chinese; nothing else is ever asked.
L10nPtr lookupAppLocalizations(const QString& languageCode);

// Maps deprecated language codes to current ones ("iw" → "he", "in" → "id", "ji" → "yi", ...)
// and drops any region or script ("zh-Hans-CN" → "zh").
QString canonicalLanguageCode(const QString& localeName);

// True when the delegate supports the locale (language "en" or "zh" after mapping).
bool isSupportedLocale(const QString& localeName);

// Resolves the system's preferred languages against "en" and "zh"; none matching gives "en".
QString resolveSystemLocale(const QStringList& preferred);

// The process-wide copy of the active localisation for code without a view, written by
// the application root each time it builds; none before the first build.
L10nPtr globalL10n();
void setGlobalL10n(L10nPtr l10n);

// The three language tests.
bool isChineseText(const AppLocalizations* l10n);  // the localisation at hand is Chinese
bool isChineseText();                              // same, for globalL10n
bool isEnglishByLocaleName();                      // globalL10n's name starts with "en"
// "en" or "zh" for the "Accept-Language" header; without globalL10n the system language decides.
QString currentRequestLanguage(const QStringList& systemLanguages);

// The bilingual text pair of C++ code: the Chinese text when globalL10n is Chinese.
inline QString tr2(const QString& english, const QString& chinese) {
  return isChineseText() ? chinese : english;
}

// An English count with its noun in the right number: "1 record", "0 records", "3 records".
inline QString enCount(qint64 n, const QString& one, const QString& many) {
  return QString::number(n) + u' ' + (n == 1 ? one : many);
}

}  // namespace quarn
