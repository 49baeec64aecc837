/*
 * Backs the settings screen by reading and changing state that lives in the scope's controllers.
 * _attach must run first, through the C++ constructor or componentComplete; until then the setters
 * do nothing and the getters give defaults. The three window switches are local copies, while
 * theme, language and account are read from their controllers at each call. One `changed` signal
 * serves every property, so a change in a watched controller makes QML read them all again. The
 * sign-out and the avatar change are coroutines that may outlive the screen, so they check a
 * QPointer after each wait.
 */
#include "setting_page_state.h"

#include "app/router.h"
#include "core/media/media_log.h"
#include "core/platform/file_picker.h"
#include "core/state/root_scope.h"
#include "core/window/window_util.h"
#include "features/auth/auth_controller.h"
#include "features/editor/presentation/editor_controller.h"
#include "features/preferences/preferences_controller.h"
#include "features/user/user_info_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"
#include "l10n/locale_controller.h"
#include "shared/util/string_util.h"
#include "shared/util/toast_util.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>

namespace quarn {

Q_DECLARE_LOGGING_CATEGORY(lcAuth)

namespace {

QString followSystem() {
  return tr2(QStringLiteral("Follow system"), QStringLiteral("跟随系统"));
}

}  // namespace

SettingPageState::SettingPageState(QObject* parent) : QObject(parent) {}

SettingPageState::SettingPageState(RootScope& scope, QObject* parent) : QObject(parent) {
  _attach(scope);
}

SettingPageState::~SettingPageState() = default;

void SettingPageState::componentComplete() {
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _attach(*scope);
}

// The preferences are read once and not watched, so a preference changed elsewhere does not move
// these switches while the screen is open. The controllers behind the other properties are
// watched.
void SettingPageState::_attach(RootScope& scope) {
  _scope = &scope;
  const UserPreferences& prefs = preferencesProvider(scope).state();
  _isAnimationMode = prefs.isSwitchEffect;
  _isAlwaysOnTop = prefs.isAlwaysOnTop;
  _isCloseInHide = prefs.isCloseInHide;
  const auto relabel = [this] { Q_EMIT changed(); };
  editorControllerProvider(scope).watch(this, [relabel](const EditorState&) { relabel(); });
  localeProvider(scope).watch(this, [relabel](const LocaleState&) { relabel(); });
  userInfoProvider(scope).watch(this, [relabel](const UserInfoState&) { relabel(); });
  // Labels built with tr2 are plain strings, so QML has to read them again when the translations
  // change.
  connect(L10nBridge::instance(), &L10nBridge::changed, this, relabel);
  Q_EMIT changed();
}

int SettingPageState::themeIndex() const {
  return _scope ? int(editorControllerProvider(*_scope).state().appTheme) : 0;
}

// Indexes outside the theme range are dropped before the cast: 5 (yellow) is taken, while -1 and 6
// are ignored.
void SettingPageState::chooseTheme(int index) {
  if (!_scope || index < 0 || index > int(AppTheme::yellow)) return;
  editorControllerProvider(*_scope).setTheme(AppTheme(index));
}

// No chosen locale and a locale other than Chinese or English both give "system", so exactly one
// entry of languageMenu is selected.
QString SettingPageState::languageValue() const {
  const LocaleState chosen = _scope ? localeProvider(*_scope).state() : LocaleState{};
  const QString code = chosen ? canonicalLanguageCode(*chosen) : QString();
  return code == QLatin1String("zh") || code == QLatin1String("en") ? code : QStringLiteral("system");
}

QString SettingPageState::languageLabel() const {
  const QString value = languageValue();
  if (value == QLatin1String("zh")) return QStringLiteral("简体中文");
  if (value == QLatin1String("en")) return QStringLiteral("English");
  return followSystem();
}

QVariantList SettingPageState::languageMenu() const {
  const QString current = languageValue();
  QVariantList out;
  const QList<QPair<QString, QString>> items{{QStringLiteral("system"), followSystem()},
                                             {QStringLiteral("zh"), QStringLiteral("简体中文")},
                                             {QStringLiteral("en"), QStringLiteral("English")}};
  for (const auto& [value, label] : items)
    out.append(QVariantMap{{"label", label}, {"value", value}, {"selected", value == current}});
  return out;
}

// Any value but "zh" and "en", "system" included, clears the choice by passing nullopt.
void SettingPageState::chooseLanguage(const QString& value) {
  if (!_scope) return;
  const std::optional<QString> locale = value == QLatin1String("zh") || value == QLatin1String("en")
                                            ? std::optional<QString>(value)
                                            : std::nullopt;
  // The choice applies for the run even when it cannot be saved; the user is told.
  if (!localeProvider(*_scope).setLocale(locale)) {
    toastProvider(*_scope).fail(
        tr2(QStringLiteral("Couldn't save the language choice; it applies until you quit"),
            QStringLiteral("语言选择没能保存,只在本次运行有效")));
  }
}

// The local copy changes and is announced before the preferences are told, so the switch on screen
// moves at once.
void SettingPageState::setAnimationMode(bool on) {
  if (!_scope) return;
  _isAnimationMode = on;
  Q_EMIT changed();
  preferencesProvider(*_scope).setSwitchEffect(on);
}

// Unlike the other two switches, this one also goes to the window operations, besides the
// preferences.
void SettingPageState::setAlwaysOnTop(bool on) {
  if (!_scope) return;
  _isAlwaysOnTop = on;
  Q_EMIT changed();
  windowUtilProvider(*_scope).ops().setAlwaysOnTop(on);
  preferencesProvider(*_scope).setAlwaysOnTop(on);
}

void SettingPageState::setCloseInHide(bool on) {
  if (!_scope) return;
  _isCloseInHide = on;
  Q_EMIT changed();
  preferencesProvider(*_scope).setCloseInHide(on);
}

bool SettingPageState::hasUser() const {
  return _scope && userInfoProvider(*_scope).hasUser();
}

// hasUser() is false without a scope too, so the dereference after it cannot meet a null _scope.
QString SettingPageState::accountText() const {
  if (!hasUser()) return tr2(QStringLiteral("Logged in"), QStringLiteral("已登录"));
  return StringUtil::formatMobile(userInfoProvider(*_scope).phone());
}

// The returned task is dropped: a QCoro coroutine starts at once and runs on without its Task
// object. Inside it, _switching keeps a second tap from starting another sign-out.
void SettingPageState::switchAccount() {
  _switchAccount();
}

QCoro::Task<void> SettingPageState::_switchAccount() {
  if (!_scope || _switching) co_return;
  QPointer<SettingPageState> self(this);
  _switching = true;
  Q_EMIT changed();
  // Logged on failure like the tray's and the sign-out listener's.
  co_await authControllerProvider(*_scope).logoutLogged();
  // Signed out, the screen goes; otherwise the button is free again.
  if (!self) co_return;
  _switching = false;
  Q_EMIT changed();
}

void SettingPageState::leave() {
  if (_scope) routerProvider(*_scope).leave(QStringLiteral("/home"));
}

void SettingPageState::openAiConnect() {
  if (_scope) routerProvider(*_scope).push(QStringLiteral("/setting/ai"));
}

void SettingPageState::pickAvatar() {
  _pickAvatar();
}

// Runs in two stages, the dialog and then the upload. _picking and _uploading together bar a
// second run, but only _uploading is visible to QML, so `changed` is not sent for _picking.
QCoro::Task<void> SettingPageState::_pickAvatar() {
  if (!_scope || !hasUser() || _picking || _uploading) co_return;
  // The shared pointer held by this coroutine keeps the picker alive while its dialog is open.
  const std::shared_ptr<FilePicker> picker = _scope->platform().filePicker;
  if (!picker) co_return;
  QPointer<SettingPageState> self(this);
  RootScope* scope = _scope;
  _picking = true;
  const QString title = tr2(QStringLiteral("Choose avatar image"), QStringLiteral("选择头像图片"));
  const QStringList extensions{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                               QStringLiteral("webp"), QStringLiteral("bmp")};
  std::optional<QStringList> files;
  try {
    files = co_await picker->open(this, title, extensions);
  } catch (const FilePickerError& e) {
    qCWarning(lcMedia).noquote() << "[media] 打开文件对话框失败: " + QString::fromUtf8(e.what());
    if (!self) co_return;
    _picking = false;
    toastProvider(*scope).fail(
        tr2(QStringLiteral("The file dialog could not open"), QStringLiteral("文件对话框无法打开")));
    co_return;
  }
  if (!self) co_return;
  _picking = false;
  // No answer, an empty path or anything other than a single file ends quietly, without a toast.
  if (!files || files->size() != 1 || files->first().isEmpty()) co_return;
  // No wait lies between clearing _picking and setting this, so a tap cannot slip in between the
  // two stages.
  _uploading = true;
  Q_EMIT changed();
  const bool ok = co_await userInfoProvider(*scope).updateAvatar(files->first());
  if (!self) co_return;
  _uploading = false;
  Q_EMIT changed();
  if (!ok) {
    toastProvider(*scope).fail(tr2(QStringLiteral("Failed to upload avatar, please try again"),
                                   QStringLiteral("头像上传失败,请重试")));
  }
}

}  // namespace quarn
