#include "journey.h"

#include "app/client_start.h"
#include "app/start_up.h"
#include "await_task.h"
#include "core/auth/auth_storage.h"
#include "core/platform/platform.h"
#include "core/platform/secure_store.h"
#include "core/platform/tray_icon.h"
#include "core/state/root_scope.h"
#include "core/window/tray_menu_state.h"
#include "features/editor/presentation/my_records_controller.h"
#include "features/editor/presentation/space_feed_controller.h"
#include "features/preferences/preferences_controller.h"
#include "standin_process.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>

// A statically linked QML plugin is dropped by the linker unless something refers to it; these
// macros make that reference and register the plugin.
Q_IMPORT_QML_PLUGIN(QuarnPlugin)
Q_IMPORT_QML_PLUGIN(QuarnBridgePlugin)

namespace quarn::journey {

namespace {

// The static keeps the folder until the process exits, when QTemporaryDir removes it with its
// contents. It stays null until prepareJourneyProcess fills it.
std::unique_ptr<QTemporaryDir>& homeDir() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}

// Compares names along the superclass chain, so Qt's private QML types can be recognised without
// their headers, and a type derived from the named one matches too.
bool inheritsClass(const QObject* object, const char* className) {
  for (const QMetaObject* m = object->metaObject(); m; m = m->superClass()) {
    if (qstrcmp(m->className(), className) == 0) return true;
  }
  return false;
}

// The Accessible attached object of `item`, when QML gave it one.
QObject* accessibleOf(const QQuickItem* item) {
  // The attached object is a QObject child of the item, not a visual child, hence children() and
  // not childItems().
  for (QObject* child : item->children()) {
    if (inheritsClass(child, "QQuickAccessibleAttached")) return child;
  }
  return nullptr;
}

// Empty both when the item has no Accessible object and when its name is blank; callers treat the
// two alike.
QString accessibleName(const QQuickItem* item) {
  const QObject* a = accessibleOf(item);
  return a ? a->property("name").toString().trimmed() : QString();
}

// The text a user reads on `item` (Text, Label, Button, TextField ...); a rich text with markup
// counts by its words, not by its tags.
QString visibleText(const QQuickItem* item) {
  const int index = item->metaObject()->indexOfProperty("text");
  if (index < 0) return {};
  const QVariant value = item->metaObject()->property(index).read(item);
  // A "text" property of another type counts as no text, so such an item is not matched by its
  // text.
  if (value.typeId() != QMetaType::QString) return {};
  return value.toString().trimmed();
}

// Opacity multiplies down the tree: an opaque item inside two parents at 0.5 each is drawn at
// 0.25, although its own property still reads 1.
double effectiveOpacity(const QQuickItem* item) {
  double opacity = 1.0;
  for (const QQuickItem* i = item; i; i = i->parentItem()) opacity *= i->opacity();
  return opacity;
}

QString shotsDir() {
  return QStringLiteral(QUARN_JOURNEY_SHOTS);
}

}  // namespace

// Call this before the application object exists: Qt picks its platform plugin and resolves its
// folders from these variables.
void prepareJourneyProcess() {
  // A platform set by the caller is kept, so the same journey can also run on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A HOME and folders of this process alone, and a profile of its own, so tokens in the
  // shared keyring, caches and the bridge's handshake file never meet another journey's.
  homeDir() = std::make_unique<QTemporaryDir>();
  const QString home = homeDir()->path();
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
  qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
  // A 64-bit number takes up to 13 digits in base 36. left(12) applies to the number before the
  // "j" is added, so the profile name has at most 13 characters.
  qputenv("QUARN_PROFILE", "j" + QByteArray::number(QRandomGenerator::global()->generate64(), 36).left(12));
  // Comes after the variables are set, so that whatever it reads from the environment already
  // belongs to this journey.
  prepareProcess();
}

void configureJourneyApplication() {
  configureApplication();
}

struct Journey::Impl {
  std::unique_ptr<test::StandinProcess> standin;
  std::unique_ptr<RunningClient> client;
  QNetworkAccessManager http;
  bool exitRequested = false;
  // The mode the client should end up in; waitForPreferences compares the client's state with it.
  bool animation = true;

  // The answer of the stand-in to one request; none when it failed or did not answer in time.
  std::optional<Json> call(const QString& method, const QString& path, const Json& body = {},
                           const QByteArray& authorization = {}) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(standin->port).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    // An aborted transfer still emits finished, so the loop below ends after a stalled request
    // instead of waiting for good.
    request.setTransferTimeout(10000);
    // A null body is sent as an empty payload, not as the JSON word null.
    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    QNetworkReply* reply = http.sendCustomRequest(request, method.toLatin1(), payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The nested loop blocks the caller but not the thread: timers, repaints and the client's own
    // requests go on while the answer is awaited.
    loop.exec();
    // Deletion waits for a later turn of the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) return std::nullopt;
    const QByteArray answer = reply->readAll();
    // Parsing runs without exceptions. An empty or malformed answer comes back discarded and is
    // reported as no answer.
    Json parsed = Json::parse(answer.constBegin(), answer.constEnd(), nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
  }
};

// Each failed stage warns and returns, and _started is assigned on the last line alone. The order
// matters: the service address, the stored preference and the tokens must be in place before the
// client starts and reads them.
Journey::Journey(Options options) : _d(std::make_unique<Impl>()) {
  QStringList args{QStringLiteral("--activity-every-ms"), QString::number(options.activityEveryMs)};
  _d->standin =
      std::make_unique<test::StandinProcess>(QStringLiteral(QUARN_STANDIN_PATH), args + options.standinArgs);
  if (_d->standin->port == 0) {
    qWarning("journey: the stand-in did not start");
    return;
  }
  qputenv("QUARN_SERVICE_URL", endpoint().toUtf8());
  qputenv("QUARN_OSS_HOST_SUFFIX", "127.0.0.1");

  Platform platform = Platform::system();
  _d->animation = options.animation;
  // Tokens the stand-in issued for the user (a sign-in by QR signs in the same user).
  const std::optional<Json> tokens =
      _d->call(QStringLiteral("POST"), QStringLiteral("/api/v1/auth/refresh-token"),
               Json{{"refresh_token", "journey"}});
  // Tokens are fetched for a signed-out journey too, because storing the animation preference
  // below needs a bearer token.
  if (!tokens || !tokens->is_object() || !tokens->contains("access_token")) {
    qWarning("journey: the stand-in handed out no tokens");
    return;
  }
  if (!options.animation) {
    // The preference as a user who switched it off on another run: stored by the service.
    const QByteArray bearer =
        "Bearer " + QByteArray::fromStdString((*tokens)["access_token"].get<std::string>());
    const std::optional<Json> stored =
        _d->call(QStringLiteral("PUT"), QStringLiteral("/api/v1/user/preferences"),
                 Json{{"is_switch_effect", false}}, bearer);
    // The default of true makes an answer without the field count as not stored.
    if (!stored || !stored->is_object() || stored->value("is_switch_effect", true)) {
      qWarning("journey: the stand-in did not store the animation mode");
      return;
    }
  }
  if (options.signedIn) {
    // A user who signed in before: the tokens in the real secure store.
    AuthStorage storage(platform.secureStore);
    try {
      // await returns once the write has finished, so the client cannot start before the tokens
      // are there.
      test::await(storage.writeTokens(QString::fromStdString((*tokens)["access_token"].get<std::string>()),
                                      QString::fromStdString((*tokens)["refresh_token"].get<std::string>()),
                                      QString::fromStdString((*tokens)["user_id"].get<std::string>())));
    } catch (const std::exception& e) {
      qWarning("journey: the secure store refused the tokens: %s", e.what());
      return;
    }
  }
  // Anything other than "zh" falls back to English.
  const QString language =
      options.language == QLatin1String("zh") ? QStringLiteral("zh-CN") : QStringLiteral("en-US");
  // The language is captured by value: the function moves into the client with the platform and
  // outlives this constructor.
  platform.systemLanguages = [language] { return QStringList{language}; };

  _d->client = startClient(std::move(platform));
  if (!_d->client || !window()) {
    qWarning("journey: the root window did not load");
    return;
  }
  // Clicks and keys sent before the window is exposed could be lost, so the journey does not count
  // as started until then.
  if (!QTest::qWaitForWindowExposed(window(), 15000)) {
    qWarning("journey: the root window was not shown");
    return;
  }
  // The real exit ends the process at once (no destructor runs); the journey keeps running.
  trayMenuProvider(*_d->client->scope).setExitHandler([d = _d.get()] { d->exitRequested = true; });
  // A signed-out journey skips the wait, which would otherwise look for a preferences request that
  // belongs to a signed-in user.
  _started = !options.signedIn || waitForPreferences();
}

// The state alone could match the wanted mode before any request went out, so the log must show
// the GET as well. Needs a client.
bool Journey::waitForPreferences(int ms) {
  PreferencesController& prefs = preferencesProvider(*_d->client->scope);
  return waitUntil(
      [&] {
        return countRequests(QStringLiteral("GET"), QStringLiteral("/api/v1/user/preferences")) > 0 &&
               prefs.state().isSwitchEffect == _d->animation;
      },
      QStringLiteral("the stored preferences reaching the client"), ms);
}

Journey::~Journey() {
  // The client goes first, so that it never runs against a stopped service. This also drops the
  // exit handler's user before the Impl it points into is freed.
  _d->client.reset();
  _d->standin.reset();
}

QQuickWindow* Journey::window() const {
  return _d->client ? _d->client->window() : nullptr;
}

QString Journey::endpoint() const {
  return _d->standin ? _d->standin->endpoint() : QString();
}

// Needs a started client; unlike window(), it does not check for null.
RootScope& Journey::scope() const {
  return *_d->client->scope;
}

// Null as well when the platform's tray is of another type, so callers must check it even with a
// running client.
QtTrayIcon* Journey::tray() const {
  return _d->client ? dynamic_cast<QtTrayIcon*>(_d->client->scope->platform().tray.get()) : nullptr;
}

void Journey::tapTrayIcon() {
  // Emits the icon's own signal, since a test cannot click into the desktop's tray area. Without a
  // tray this step does nothing.
  if (QtTrayIcon* icon = tray()) Q_EMIT icon->activated(true);
  QTest::qWait(30);
}

// Opens the menu and clicks the row with the mouse instead of triggering the action, so the click
// goes through the menu's own event handling.
bool Journey::tapTrayMenu(const QString& text) {
  QMenu* menu = tray() ? tray()->menu() : nullptr;
  if (!menu) return _fail(QStringLiteral("the tray has no menu"));
  QAction* row = nullptr;
  for (QAction* action : menu->actions()) {
    // The loop does not stop at a match, so of two rows with the same text the last one is taken.
    if (action->text() == text) row = action;
  }
  if (!row) return _fail(QStringLiteral("the tray menu has no row \"%1\"").arg(text));
  // popup() returns at once, where exec() would block here until the menu closed. The row's
  // geometry is read after the menu is exposed and laid out.
  menu->popup(QPoint(40, 40));
  if (!QTest::qWaitForWindowExposed(menu)) return _fail(QStringLiteral("the tray menu did not open"));
  const QPoint at = menu->actionGeometry(row).center();
  // The pointer moves first so the row is the active one when the button goes down.
  QTest::mouseMove(menu, at);
  QTest::mouseClick(menu, Qt::LeftButton, {}, at);
  QTest::qWait(30);
  return true;
}

bool Journey::exitRequested() const {
  return _d->exitRequested;
}

QFileDialog* Journey::waitFileDialog(int ms) {
  QFileDialog* found = nullptr;
  auto showing = [&found] {
    // Looks through this process's own widgets, so it finds a Qt-drawn dialog; a native one is no
    // visible QFileDialog widget here.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) found = dialog;
    }
    return found != nullptr;
  };
  if (!waitUntil(showing, QStringLiteral("the file dialog"), ms)) return nullptr;
  if (!QTest::qWaitForWindowExposed(found)) {
    _fail(QStringLiteral("the file dialog was not exposed"));
    return nullptr;
  }
  return found;
}

bool Journey::pickInDialog(const QStringList& paths, int ms) {
  // The dialog may delete itself once accepted; the QPointer then turns null, which the final wait
  // also takes as closed.
  QPointer<QFileDialog> dialog = waitFileDialog(ms);
  if (!dialog) return false;
  // "fileNameEdit" is the object name Qt gives the line edit inside its own file dialog.
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!field || !field->isVisible()) return _fail(QStringLiteral("the file dialog has no file-name field"));
  QString typed;
  if (paths.size() == 1) {
    typed = paths.first();
  } else {
    QStringList quoted;
    // Several files are typed as the dialog expects them, each quoted and parted by spaces:
    // "/a/x.png" "/a/y.png". A single path is typed bare.
    for (const QString& p : paths) quoted << u'"' + p + u'"';
    typed = quoted.join(u' ');
  }
  dialog->activateWindow();
  field->setFocus(Qt::OtherFocusReason);
  QTest::keyClicks(field, typed);
  // Catches keys that were lost or text changed by completion before Return accepts the wrong
  // file.
  if (field->text() != typed)
    return _fail(QStringLiteral("the file-name field reads \"%1\", not \"%2\"").arg(field->text(), typed));
  QTest::keyClick(field, Qt::Key_Return);
  return waitUntil([&] { return !dialog || !dialog->isVisible(); }, QStringLiteral("the file dialog closing"),
                   ms);
}

bool Journey::cancelDialog(int ms) {
  QPointer<QFileDialog> dialog = waitFileDialog(ms);
  if (!dialog) return false;
  // Escape goes where a user's key would go, to the focused widget; the dialog itself takes it
  // when nothing in it has focus.
  QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
  QTest::keyClick(target, Qt::Key_Escape);
  return waitUntil([&] { return !dialog || !dialog->isVisible(); }, QStringLiteral("the file dialog closing"),
                   ms);
}

// The file is named after the running test function, so a second shot with the same name in one
// function replaces the first. A null widget saves nothing, but the path is returned all the same.
QString Journey::screenshotOf(QWidget* widget, const QString& name) const {
  QDir().mkpath(shotsDir());
  const QString function =
      QString::fromLatin1(QTest::currentTestFunction() ? QTest::currentTestFunction() : "journey");
  const QString path = QDir(shotsDir()).filePath(function + u'-' + name + QStringLiteral(".png"));
  if (widget) widget->grab().save(path);
  return path;
}

// The single test of whether a user could touch an item, used by lookups and taps alike. The
// result is the visible part in window coordinates, or an empty rect when the item is hidden,
// disabled, transparent, clipped away or behind a modal popup.
QRectF Journey::reachableRect(QQuickItem* item) const {
  QQuickWindow* w = window();
  if (!item || !w || !item->isVisible() || !item->isEnabled() || item->window() != w) return {};
  if (effectiveOpacity(item) < 0.01) return {};
  QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  rect &= QRectF(0, 0, w->width(), w->height());
  for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    // Each clipping ancestor cuts the rect. An item from y 100 to 200 in a list that ends at y 150
    // keeps 100 to 150, so a tap lands at 125 and not on the hidden half.
    if (p->clip()) rect &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
  }
  // Less than a pixel either way leaves nothing to aim at.
  if (rect.width() < 1 || rect.height() < 1) return {};

  // An open modal popup's barrier covers everything but the popups stacked above it.
  // The window's overlay is a child of its root item.
  QQuickItem* overlay = nullptr;
  for (QQuickItem* child : w->contentItem()->childItems()) {
    if (inheritsClass(child, "QQuickOverlay")) overlay = child;
  }
  if (!overlay) return rect;
  QList<QQuickItem*> layers = overlay->childItems();
  // Siblings are stacked by z, and by child order where z is equal. The stable sort keeps that
  // second rule.
  std::stable_sort(layers.begin(), layers.end(),
                   [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
  qsizetype barrier = -1;
  // A modal popup's dim takes every mouse button; the overlay's other children (the toast
  // host) take none and cover nothing.
  for (qsizetype i = 0; i < layers.size(); ++i) {
    const QQuickItem* layer = layers[i];
    if (layer->isVisible() && !inheritsClass(layer, "QQuickPopupItem") &&
        layer->acceptedMouseButtons() != Qt::NoButton)
      barrier = i;
  }
  if (barrier < 0) return rect;
  // Only layers above the dim count, so items on the page and in popups underneath are out of
  // reach.
  for (qsizetype i = barrier + 1; i < layers.size(); ++i) {
    if (isWithin(item, layers[i])) return rect;
  }
  return {};
}

namespace {
// Every item under `root` for which `match` holds and that is reachable.
template <typename Match>
QList<QQuickItem*> reachable(const Journey& j, Match match) {
  QList<QQuickItem*> found;
  if (!j.window()) return found;
  walkItems(j.window()->contentItem(), [&](QQuickItem* i) {
    // The match runs first because the reachability test climbs the parents and sorts the
    // overlay's layers.
    if (match(i) && !j.reachableRect(i).isEmpty()) found.append(i);
  });
  return found;
}
}  // namespace

// Matches the whole trimmed name or text; showing() is the one that takes a part of it.
QList<QQuickItem*> Journey::findAll(const QString& name) const {
  // Controls named for a screen reader come before texts that merely read the same.
  QList<QQuickItem*> named = reachable(*this, [&name](QQuickItem* i) { return accessibleName(i) == name; });
  // Leaves out items already found by name, so a button whose name and text agree is listed once.
  named += reachable(*this,
                     [&name](QQuickItem* i) { return accessibleName(i) != name && visibleText(i) == name; });
  return named;
}

QQuickItem* Journey::findWithin(QQuickItem* scope, const QString& name) const {
  for (QQuickItem* i : findAll(name)) {
    // The scope itself does not count as being within, although isWithin would say so. A null
    // scope finds nothing.
    if (scope && i != scope && isWithin(i, scope)) return i;
  }
  return nullptr;
}

QQuickItem* Journey::find(const QString& name) const {
  const QList<QQuickItem*> all = findAll(name);
  return all.isEmpty() ? nullptr : all.constFirst();
}

QList<QQuickItem*> Journey::findByObjectName(const QString& objectName) const {
  return reachable(*this, [&objectName](QQuickItem* i) { return i->objectName() == objectName; });
}

// A substring search over names and texts. An item scrolled away or covered by a modal popup does
// not count as showing.
bool Journey::showing(const QString& text) const {
  return !reachable(*this, [&text](QQuickItem* i) {
            return accessibleName(i).contains(text) || visibleText(i).contains(text);
          }).isEmpty();
}

QString Journey::nameOf(const QQuickItem* item) {
  return item ? accessibleName(item) : QString();
}

QString Journey::descriptionOf(const QQuickItem* item) {
  const QObject* a = item ? accessibleOf(item) : nullptr;
  return a ? a->property("description").toString().trimmed() : QString();
}

QString Journey::textOf(const QQuickItem* item) {
  return item ? visibleText(item) : QString();
}

QStringList Journey::namesOnScreen() const {
  QStringList names;
  for (QQuickItem* i : reachable(
           *this, [](QQuickItem* i) { return !accessibleName(i).isEmpty() || !visibleText(i).isEmpty(); })) {
    const QString a = accessibleName(i);
    const QString t = visibleText(i);
    // A control named "Send" that reads "Post" becomes "Send / Post"; equal name and text give one
    // word. nameContaining splits on the same separator, so change both together.
    const QString entry = a.isEmpty() ? t : (t.isEmpty() || t == a ? a : a + QStringLiteral(" / ") + t);
    if (!names.contains(entry)) names.append(entry);
  }
  return names;
}

// Always returns false, so a caller can report and leave in one statement. The shot is always
// called "failure", so the last failure in a test function is the one kept.
bool Journey::_fail(const QString& what) const {
  const QString shot = screenshot(QStringLiteral("failure"));
  qWarning().noquote() << "journey:" << what
                       << "\n  on screen:" << namesOnScreen().join(QStringLiteral(" | "))
                       << "\n  screenshot:" << shot;
  return false;
}

// Looks once before checking the deadline, so something already there succeeds even with 0 ms.
// qWait runs the event loop, without which the client could not make progress.
bool Journey::waitFor(const QString& name, int ms) {
  QDeadlineTimer deadline(ms);
  while (!find(name)) {
    if (deadline.hasExpired()) return _fail(QStringLiteral("\"%1\" did not show").arg(name));
    QTest::qWait(50);
  }
  return true;
}

// Gone means no longer reachable: an item covered by a modal popup or scrolled out of view passes,
// even if it still exists.
bool Journey::waitGone(const QString& name, int ms) {
  QDeadlineTimer deadline(ms);
  while (find(name)) {
    if (deadline.hasExpired()) return _fail(QStringLiteral("\"%1\" did not go").arg(name));
    QTest::qWait(50);
  }
  return true;
}

bool Journey::waitShowing(const QString& text, int ms) {
  QDeadlineTimer deadline(ms);
  while (!showing(text)) {
    if (deadline.hasExpired()) return _fail(QStringLiteral("nothing shows \"%1\"").arg(text));
    QTest::qWait(50);
  }
  return true;
}

// The condition is called again on each round and may do work of its own: waitFrames asks for a
// repaint in it, and showMember keeps a count.
bool Journey::waitUntil(const std::function<bool()>& condition, const QString& what, int ms) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return _fail(QStringLiteral("%1 did not happen").arg(what));
    QTest::qWait(50);
  }
  return true;
}

bool Journey::waitToast(const QString& text, int ms) {
  return waitUntil(
      [&] {
        const QList<QQuickItem*> found = findAll(text);
        // The object name tells the toast apart from other items that read the same.
        return std::any_of(found.begin(), found.end(),
                           [](const QQuickItem* i) { return i->objectName() == QLatin1String("toastText"); });
      },
      QStringLiteral("the toast \"%1\"").arg(text), ms);
}

// Looks the item up anew on each round, so one that is rebuilt while waiting is still found.
// Settling can take up to 5 seconds, so the call may run past its deadline.
bool Journey::tap(const QString& name, int ms) {
  QDeadlineTimer deadline(ms);
  for (;;) {
    // Found is not enough: a sheet still sliding in can hold it outside its clip for a while.
    if (QQuickItem* item = find(name)) {
      // Events run during this wait and may delete the item; only the rect is used afterwards.
      const QRectF rect = _restingRect(item);
      if (!rect.isEmpty()) {
        tapAt(rect.center());
        return true;
      }
    }
    if (deadline.hasExpired())
      return _fail(find(name) ? QStringLiteral("\"%1\" cannot be reached").arg(name)
                              : QStringLiteral("nothing to tap named \"%1\"").arg(name));
    QTest::qWait(50);
  }
}

bool Journey::tapItem(QQuickItem* item) {
  QPointer<QQuickItem> target(item);
  const QRectF rect = _restingRect(item);
  // Checked after the wait, because the item can be destroyed while it settles. There is no name
  // to look it up by again, so unlike tap() this does not retry.
  if (!target) return _fail(QStringLiteral("the item to tap went away"));
  if (rect.isEmpty()) return _fail(QStringLiteral("the item to tap cannot be reached"));
  tapAt(rect.center());
  return true;
}

QRectF Journey::_restingRect(QQuickItem* item) const {
  // A user taps what has come to rest: a list still flicking after a wheel turn, or a sheet
  // still sliding in, would take the tap somewhere else. Wait until three looks over at least
  // 120 ms agree (bounded): on a loaded machine an animation can skip a frame between two.
  QPointer<QQuickItem> target(item);
  QRectF rect = reachableRect(item);
  int agreeing = 0;
  for (QDeadlineTimer settle(5000); agreeing < 3 && !settle.hasExpired();) {
    QTest::qWait(40);
    if (!target) return {};
    const QRectF now = reachableRect(target);
    // One change starts the count again: looks at 0, 40, 80 and 120 ms that agree give 3 and end
    // the loop. If the time runs out first, the last rect is returned, and a lasting empty rect
    // counts as agreement.
    agreeing = now == rect ? agreeing + 1 : 0;
    rect = now;
  }
  return rect;
}

// Takes window coordinates and needs a window. The short wait afterwards lets handlers and
// bindings run before the caller looks again.
void Journey::tapAt(const QPointF& windowPos) {
  const QPoint at = windowPos.toPoint();
  QTest::mouseMove(window(), at);
  QTest::mouseClick(window(), Qt::LeftButton, {}, at);
  QTest::qWait(30);
}

bool Journey::swipe(QQuickItem* item, qreal dx, qreal dy) {
  const QRectF rect = reachableRect(item);
  if (rect.isEmpty()) return _fail(QStringLiteral("the item to swipe cannot be reached"));
  const QPointF from = rect.center();
  constexpr int kSteps = 12;
  QTest::mousePress(window(), Qt::LeftButton, {}, from.toPoint());
  // Moves in small steps so that drag handlers see the threshold crossed and can work out a speed.
  // With dx = -120 each of the 12 steps moves 10 pixels left, over about 200 ms.
  for (int step = 1; step <= kSteps; ++step) {
    QTest::qWait(16);
    QTest::mouseMove(window(), (from + QPointF(dx, dy) * step / kSteps).toPoint());
  }
  // The 16 ms delay before the release keeps the pace of the moves before it.
  QTest::mouseRelease(window(), Qt::LeftButton, {}, (from + QPointF(dx, dy)).toPoint(), 16);
  QTest::qWait(30);
  return true;
}

bool Journey::wheel(QQuickItem* item, int notches, Qt::KeyboardModifiers modifiers) {
  const QRectF rect = reachableRect(item);
  if (rect.isEmpty()) return _fail(QStringLiteral("the item to scroll cannot be reached"));
  wheelAt(rect.center(), notches, modifiers);
  return true;
}

// One notch is 120, eighths of a degree in Qt's units, so -3 notches send -360 and scroll down.
// The pixel delta stays empty, as with a plain mouse wheel.
void Journey::wheelAt(const QPointF& at, int notches, Qt::KeyboardModifiers modifiers) {
  QWheelEvent event(at, window()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    modifiers, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(window(), &event);
  QTest::qWait(30);
}

void Journey::doubleClickAt(const QPointF& windowPos) {
  const QPoint at = windowPos.toPoint();
  QTest::mouseMove(window(), at);
  QTest::mouseClick(window(), Qt::LeftButton, {}, at);
  // A click moves the test's clock past the double-click interval, so that separate clicks never
  // pair up; this one pairs with the next.
  QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
  // A drawn frame lets the first click take effect on screen before the second one arrives.
  waitFrames(1);
  QTest::mouseClick(window(), Qt::LeftButton, {}, at, 90);
  QTest::qWait(30);
}

bool Journey::waitFrames(int frames) {
  int drawn = 0;
  const QMetaObject::Connection counting =
      QObject::connect(window(), &QQuickWindow::frameSwapped, window(), [&drawn] { ++drawn; });
  // Frames are counted from this call on, so earlier ones do not help.
  const bool ok = waitUntil(
      [&] {
        // An idle scene draws nothing, so each round asks for a frame; without this the count
        // could stand still until the timeout.
        window()->update();
        return drawn >= frames;
      },
      QStringLiteral("%1 frames drawn").arg(frames), 5000);
  // The lambda holds a reference to the local counter and must not be called after this function
  // returns.
  QObject::disconnect(counting);
  return ok;
}

void Journey::typeText(const QString& text) {
  // One key per character, carrying the character as its text (Chinese included).
  for (const QChar c : text) {
    // Qt's key codes for A to Z and 0 to 9 equal the upper-case ASCII values: "a" becomes 0x41,
    // Key_A. Spaces, punctuation and other scripts go out as Key_unknown, and the text fields read
    // the text carried with the key.
    const Qt::Key code =
        c.isLetterOrNumber() && c.unicode() < 128 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, window(), code, QString(c), Qt::NoModifier);
  }
  QTest::qWait(30);
}

void Journey::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(window(), key, modifiers);
  QTest::qWait(30);
}

QQuickItem* Journey::focused() const {
  return window() ? window()->activeFocusItem() : nullptr;
}

bool Journey::focusIs(const QString& name) const {
  // The control itself or the control around its inner input, a few levels up at most.
  int levels = 0;
  // Looks at the focused item, its parent and its grandparent. Climbing further could reach a
  // container that bears the name and report focus on the wrong control.
  for (const QQuickItem* i = focused(); i && levels < 3; i = i->parentItem(), ++levels) {
    if (accessibleName(i) == name || visibleText(i) == name) return true;
  }
  return false;
}

// Checks before each key, so it presses nothing when the focus is already there and at most
// `steps` times otherwise. The stops passed on the way go into the failure message.
bool Journey::tabTo(const QString& name, bool backwards, int steps) {
  QStringList passed;
  for (int step = 0; step < steps; ++step) {
    if (focusIs(name)) return true;
    key(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
    const QQuickItem* now = focused();
    const QString label =
        now ? (accessibleName(now).isEmpty() ? visibleText(now) : accessibleName(now)) : QString();
    // A stop without name or text is logged as class and object name, so that an unlabelled
    // control in the tab order can be identified.
    passed.append(now ? (label.isEmpty()
                             ? QString::fromLatin1(now->metaObject()->className()) + u':' + now->objectName()
                             : label)
                      : QStringLiteral("(none)"));
  }
  if (focusIs(name)) return true;
  return _fail(QStringLiteral("%1 did not reach \"%2\"; the focus went: %3")
                   .arg(backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"), name,
                        passed.join(QStringLiteral(" > "))));
}

bool Journey::waitFocus(const QString& name, int ms) {
  QDeadlineTimer deadline(ms);
  while (!focusIs(name)) {
    if (deadline.hasExpired()) {
      const QQuickItem* now = focused();
      return _fail(QStringLiteral("the focus did not reach \"%1\"; it is on %2")
                       .arg(name, now ? QString::fromLatin1(now->metaObject()->className()) + u':' +
                                            now->objectName() + u':' + accessibleName(now)
                                      : QStringLiteral("nothing")));
    }
    QTest::qWait(50);
  }
  return true;
}

namespace {
void walkAccessible(QAccessibleInterface* node, bool hiddenAbove, QList<Journey::AccessibleNode>* out,
                    int depth) {
  // The depth limit ends the recursion should the interfaces ever form a cycle.
  if (!node || !node->isValid() || depth > 200) return;
  Journey::AccessibleNode n;
  // Null for nodes that are not Qt Quick items, such as the window at the top.
  n.item = qobject_cast<QQuickItem*>(node->object());
  n.role = node->role();
  n.name = node->text(QAccessible::Name).trimmed();
  n.value = node->text(QAccessible::Value).trimmed();
  n.description = node->text(QAccessible::Description).trimmed();
  const QAccessible::State state = node->state();
  // Hidden is passed down: a child of an invisible node counts as invisible whatever its own state
  // says. Offscreen is taken from the node alone.
  n.invisible = hiddenAbove || state.invisible;
  n.offscreen = state.offscreen;
  n.focusable = state.focusable;
  n.rect = node->rect();
  out->append(n);
  for (int i = 0; i < node->childCount(); ++i) walkAccessible(node->child(i), n.invisible, out, depth + 1);
}
}  // namespace

QList<Journey::AccessibleNode> Journey::accessibleTree() const {
  QList<AccessibleNode> nodes;
  if (!window()) return nodes;
  // Qt keeps accessibility off until an assistive tool asks for it; here nobody does, so it is
  // switched on by hand.
  QAccessible::setActive(true);
  walkAccessible(QAccessible::queryAccessibleInterface(window()), false, &nodes, 0);
  return nodes;
}

QList<Journey::AccessibleNode> Journey::accessibleShowing() const {
  QList<AccessibleNode> showing;
  for (const AccessibleNode& n : accessibleTree()) {
    if (!n.invisible && !n.offscreen) showing.append(n);
  }
  return showing;
}

// Reads the tree from a second process over the accessibility bus, as a screen reader would,
// whereas accessibleTree asks Qt directly.
QList<Journey::AtspiNode> Journey::atspiTree() const {
  QList<AtspiNode> nodes;
  // Debian's interpreter, which has the pyatspi bindings (a python3 earlier on PATH may not).
  QProcess walker;
  walker.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QUARN_ATSPI_TREE_SCRIPT),
                                                    QString::number(QCoreApplication::applicationPid())});
  // The bridge answers the walker from this thread: keep the events flowing while it walks.
  QDeadlineTimer deadline(60000);
  while (walker.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Waits 5 ms at most, so control soon returns to processEvents. One long wait would stall both
    // sides, as the walker needs answers from this thread.
    walker.waitForFinished(5);
  }
  if (walker.state() != QProcess::NotRunning) {
    walker.kill();
    // Collects the killed process before its output and exit code are read.
    walker.waitForFinished();
  }
  const QByteArray out = walker.readAllStandardOutput();
  const Json tree = Json::parse(out.toStdString(), nullptr, false);
  // A walker that could not start leaves empty output, which is no array, so it fails here too.
  // The caller then gets an empty list.
  if (walker.exitCode() != 0 || !tree.is_array()) {
    qWarning().noquote() << "journey: the AT-SPI walk failed:" << walker.readAllStandardError();
    return nodes;
  }
  for (const Json& n : tree) {
    AtspiNode node;
    node.role = QString::fromStdString(n.value("role", std::string()));
    node.name = QString::fromStdString(n.value("name", std::string()));
    node.description = QString::fromStdString(n.value("description", std::string()));
    node.showing = n.value("showing", false);
    node.depth = n.value("depth", 0);
    nodes.append(node);
  }
  return nodes;
}

Json Journey::requests() const {
  const std::optional<Json> log = _d->call(QStringLiteral("GET"), QStringLiteral("/standin/requests"));
  return log && log->is_array() ? *log : Json::array();
}

int Journey::countRequests(const QString& method, const QString& path) const {
  const std::string m = method.toStdString();
  const std::string p = path.toStdString();
  const Json log = requests();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const Json& r) {
    return r.value("method", std::string()) == m && r.value("path", std::string()) == p;
  }));
}

// Matches the start of the path, for requests whose path ends in an id or the like; countRequests
// wants the whole path.
QList<Json> Journey::requestsTo(const QString& method, const QString& pathPrefix) const {
  const std::string m = method.toStdString();
  QList<Json> found;
  for (const Json& r : requests()) {
    if (r.value("method", std::string()) == m &&
        QString::fromStdString(r.value("path", std::string())).startsWith(pathPrefix))
      found.append(r);
  }
  return found;
}

bool Journey::waitForRequest(const QString& method, const QString& path, int ms) {
  QDeadlineTimer deadline(ms);
  // A request logged before this call satisfies it as well. To wait for a further one, take the
  // count first, as selfSync does.
  while (countRequests(method, path) == 0) {
    if (deadline.hasExpired())
      return _fail(QStringLiteral("the stand-in received no %1 %2").arg(method, path));
    QTest::qWait(100);
  }
  return true;
}

bool Journey::control(const QString& method, const QString& path, const Json& body) {
  return _d->call(method, path, body).has_value();
}

bool Journey::selfSync(const QString& path) {
  // Taken before the trigger. With 3 requests logged so far, the fourth ends the loop.
  const int before = countRequests(QStringLiteral("GET"), path);
  QDeadlineTimer deadline(15000);
  // One trigger may pass without a reload, so it is sent again about once a second for up to 15
  // seconds.
  while (countRequests(QStringLiteral("GET"), path) == before) {
    if (deadline.hasExpired()) return _fail(QStringLiteral("a self-sync did not reload %1").arg(path));
    if (!control(QStringLiteral("POST"), QStringLiteral("/standin/self-sync/now")))
      return _fail(QStringLiteral("the stand-in took no self-sync"));
    QDeadlineTimer asked(1000);
    while (countRequests(QStringLiteral("GET"), path) == before && !asked.hasExpired()) QTest::qWait(50);
  }
  // The path decides which controller's loading flag to watch: my records for memos, the space
  // feed for other paths.
  const bool wall = path.startsWith(QLatin1String("/api/v1/content/memos"));
  // The log shows that the request arrived, not that its answer is in; the loading flag covers the
  // rest.
  const bool answered = waitUntil(
      [&] {
        return wall ? !myRecordsProvider(scope()).state().loading
                    : !spaceFeedProvider(scope()).state().loading;
      },
      QStringLiteral("the reload's answer"));
  return answered && waitFrames(2);
}

// Gives a null image when there is no window. screenshot() then writes no file but still returns
// its path, so _fail can be called before the client runs.
QImage Journey::grab() const {
  return window() ? window()->grabWindow() : QImage();
}

QString Journey::screenshot(const QString& name) const {
  QDir().mkpath(shotsDir());
  const QString function =
      QString::fromLatin1(QTest::currentTestFunction() ? QTest::currentTestFunction() : "journey");
  const QString path = QDir(shotsDir()).filePath(function + u'-' + name + QStringLiteral(".png"));
  grab().save(path);
  return path;
}

// Keeps the order of the log. A matching request without a body adds a null entry, so the size
// equals the number of requests.
QList<Json> bodiesOf(const Journey& j, const QString& method, const QString& path) {
  QList<Json> bodies;
  for (const Json& r : j.requests()) {
    if (QString::fromStdString(r.value("method", "")) == method &&
        QString::fromStdString(r.value("path", "")) == path)
      bodies.append(r.value("body", Json()));
  }
  return bodies;
}

// Null both when nothing matched and when the last match had no body.
Json lastBody(const Journey& j, const QString& method, const QString& path) {
  const QList<Json> bodies = bodiesOf(j, method, path);
  return bodies.isEmpty() ? Json() : bodies.constLast();
}

// Gives the bar's rect in the coordinates of the popup that holds it, so the result does not
// depend on where the sheet stands. Empty unless exactly one handle is reachable and it has a
// child, the first of which is taken as the bar.
QRectF sheetHandleBar(const Journey& j, const QString& handleName) {
  const QList<QQuickItem*> handles = j.findByObjectName(handleName);
  if (handles.size() != 1 || handles.constFirst()->childItems().isEmpty()) return {};
  QQuickItem* sheet = handles.constFirst()->parentItem();
  while (sheet && !inheritsClass(sheet, "QQuickPopupItem")) sheet = sheet->parentItem();
  if (!sheet) return {};
  QQuickItem* bar = handles.constFirst()->childItems().constFirst();
  return bar->mapRectToItem(sheet, QRectF(0, 0, bar->width(), bar->height()));
}

// Joins name and description with a space. Empty when there is no pill or more than one.
QString goalPill(const Journey& j) {
  const QList<QQuickItem*> pills = j.findByObjectName(QStringLiteral("goalPill"));
  if (pills.size() != 1) return {};
  return Journey::nameOf(pills.first()) + u' ' + Journey::descriptionOf(pills.first());
}

// Compares vertical centres only: for an anchor at y 300, matches at 120 and 340 are 180 and 40
// away, so the second wins. Equal distances go to the earlier match. The anchor should be
// reachable, as an empty rect has its centre at y 0.
QQuickItem* nearest(const Journey& j, const QString& name, QQuickItem* anchor) {
  if (!anchor) return nullptr;
  const qreal y = j.reachableRect(anchor).center().y();
  QQuickItem* best = nullptr;
  qreal distance = 0;
  for (QQuickItem* i : j.findAll(name)) {
    const qreal d = std::abs(j.reachableRect(i).center().y() - y);
    if (!best || d < distance) {
      best = i;
      distance = d;
    }
  }
  return best;
}

// Visits a parent before its children, hidden items included. The children are read after the
// visit, so the visitor must not delete the item it is given.
void walkItems(QQuickItem* item, const std::function<void(QQuickItem*)>& visit) {
  visit(item);
  for (QQuickItem* child : item->childItems()) walkItems(child, visit);
}

// An item counts as within itself.
bool isWithin(const QQuickItem* item, const QQuickItem* ancestor) {
  for (const QQuickItem* i = item; i; i = i->parentItem()) {
    if (i == ancestor) return true;
  }
  return false;
}

// Null for several matches as well as for none, so an ambiguous lookup fails instead of taking the
// first.
QQuickItem* only(const QList<QQuickItem*>& items) {
  return items.size() == 1 ? items.constFirst() : nullptr;
}

QString nameContaining(const Journey& j, const QString& part) {
  for (const QString& entry : j.namesOnScreen()) {
    for (const QString& name : entry.split(QStringLiteral(" / "))) {
      if (name.contains(part)) return name;
    }
  }
  return {};
}

// Searches the first reachable strip only, and for the member's full name.
QQuickItem* stripAvatar(const Journey& j, const QString& member) {
  const QList<QQuickItem*> strips = j.findByObjectName(QStringLiteral("memberRow"));
  return strips.isEmpty() ? nullptr : j.findWithin(strips.constFirst(), member);
}

bool showMember(Journey& j, const QString& member, const QString& text) {
  if (!j.waitUntil([&] { return stripAvatar(j, member) != nullptr; },
                   member + QStringLiteral(" in the strip"), 20000))
    return false;
  // The avatar is looked up again instead of kept, as the strip may have been rebuilt since the
  // wait saw it.
  if (!j.tapItem(stripAvatar(j, member)) || !j.waitShowing(text, 10000)) return false;
  // The pager has come to rest on the card.
  int still = 0;
  return j.waitUntil(
      [&] {
        const QList<QQuickItem*> pagers = j.findByObjectName(QStringLiteral("feedPager"));
        QQuickItem* pager = pagers.isEmpty() ? nullptr : pagers.constFirst();
        // At rest the pager stands on a whole page: at width 400 an offset of 800 leaves 0, while
        // 830 leaves 30. originX is subtracted because a list's content need not begin at 0. A
        // width of 0 gives NaN, which does not equal 0 and so does not count as resting.
        const bool resting =
            pager && !pager->property("moving").toBool() &&
            std::fmod(pager->property("contentX").toReal() - pager->property("originX").toReal(),
                      pager->width()) == 0;
        // Three looks in a row must agree, because a pager can stand on a page boundary for a
        // moment while passing through.
        still = resting ? still + 1 : 0;
        QTest::qWait(60);
        return still >= 3;
      },
      QStringLiteral("the pager coming to rest"));
}

bool postSharedMatter(Journey& j, const QString& title) {
  // The labels are the English ones, so the journey must run in "en". Each step relies on the one
  // before, and the first that fails ends the chain.
  if (!j.tap(QStringLiteral("New record"), 10000)) return false;
  // The title goes to whatever holds the focus, so opening the form must have focused its title
  // field.
  j.typeText(title);
  return j.tap(QStringLiteral("Shared matter")) && j.tap(QStringLiteral("Get it done together")) &&
         j.waitShowing("Start · Get it done together") && j.tap(QStringLiteral("Post")) &&
         j.tap(QStringLiteral("Confirm and post")) && j.waitForRequest("POST", "/api/v1/content");
}

// Counts from today's UTC date, 10 days back to 20 days ahead. On the 15th of a 31-day month that
// runs from the 5th to the 4th of the next month, joined by an en dash.
QString yiGoalPeriod() {
  const QDate today = QDateTime::currentDateTimeUtc().date();
  return today.addDays(-10).toString(QStringLiteral("MM.dd")) + QChar(0x2013) +
         today.addDays(20).toString(QStringLiteral("MM.dd"));
}

// Returns the row without opening the menu, so a test can read its state. The first match wins
// here.
QAction* trayAction(const Journey& j, const QString& text) {
  QMenu* menu = j.tray() ? j.tray()->menu() : nullptr;
  if (!menu) return nullptr;
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

// Data rows for a test that fetches "language"; the values are those Journey's options take.
void languageRows() {
  QTest::addColumn<QString>("language");
  QTest::newRow("en") << "en";
  QTest::newRow("zh") << "zh";
}

// Crosses both languages with both animation modes; the "_still" rows have the animation switched
// off.
void languageAnimationRows() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<bool>("animation");
  QTest::newRow("en") << "en" << true;
  QTest::newRow("zh") << "zh" << true;
  QTest::newRow("en_still") << "en" << false;
  QTest::newRow("zh_still") << "zh" << false;
}

}  // namespace quarn::journey
