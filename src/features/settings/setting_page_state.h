#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

// The working state of the settings screen: the three window switches (copied from the
// preferences once, when the screen is made), the theme and language choices, the avatar
// change and the account switch.
class SettingPageState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool animationMode READ animationMode NOTIFY changed)
  Q_PROPERTY(bool alwaysOnTop READ alwaysOnTop NOTIFY changed)
  Q_PROPERTY(bool closeInHide READ closeInHide NOTIFY changed)
  // The editor's accent theme, 0 (purple) to 5 (yellow).
  Q_PROPERTY(int themeIndex READ themeIndex NOTIFY changed)
  // "system", "zh" or "en", and its display text.
  Q_PROPERTY(QString languageValue READ languageValue NOTIFY changed)
  Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
  // [{label, value, selected}]: "Follow system", "简体中文", "English".
  Q_PROPERTY(QVariantList languageMenu READ languageMenu NOTIFY changed)
  Q_PROPERTY(bool hasUser READ hasUser NOTIFY changed)
  // The masked phone number, or "Logged in" without a user.
  Q_PROPERTY(QString accountText READ accountText NOTIFY changed)
  // An avatar upload runs: the avatar shows a spinner and ignores taps.
  Q_PROPERTY(bool avatarBusy READ avatarBusy NOTIFY changed)
  // "Switch account" was tapped and the sign-out runs: the button is busy and ignores taps.
  Q_PROPERTY(bool switchingAccount READ switchingAccount NOTIFY changed)
 public:
  explicit SettingPageState(QObject* parent = nullptr);
  explicit SettingPageState(RootScope& scope, QObject* parent = nullptr);
  ~SettingPageState() override;

  void classBegin() override {}
  void componentComplete() override;

  Q_INVOKABLE void chooseTheme(int index);
  Q_INVOKABLE void chooseLanguage(const QString& value);
  Q_INVOKABLE void setAnimationMode(bool on);
  Q_INVOKABLE void setAlwaysOnTop(bool on);
  Q_INVOKABLE void setCloseInHide(bool on);
  Q_INVOKABLE void pickAvatar();
  Q_INVOKABLE void switchAccount();
  // The back button: back to the page below, else the home screen.
  Q_INVOKABLE void leave();
  // "Connect AI assistant": the AI connection screen on top.
  Q_INVOKABLE void openAiConnect();
  QCoro::Task<void> _pickAvatar();
  QCoro::Task<void> _switchAccount();

  bool animationMode() const { return _isAnimationMode; }
  bool alwaysOnTop() const { return _isAlwaysOnTop; }
  bool closeInHide() const { return _isCloseInHide; }
  int themeIndex() const;
  QString languageValue() const;
  QString languageLabel() const;
  QVariantList languageMenu() const;
  bool hasUser() const;
  QString accountText() const;
  bool avatarBusy() const { return _uploading; }
  bool switchingAccount() const { return _switching; }

 Q_SIGNALS:
  void changed();

 private:
  void _attach(RootScope& scope);

  RootScope* _scope = nullptr;
  bool _isAnimationMode = true;
  bool _isAlwaysOnTop = false;
  bool _isCloseInHide = true;
  bool _picking = false;
  bool _uploading = false;
  bool _switching = false;
};

}  // namespace quarn
