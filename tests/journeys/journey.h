#pragma once

// A journey drives the whole client as a user does: the root window started the way main starts
// it, against a real quarn-standin process with its live activity on. Controls are found by their
// accessible name or visible text among the items a user can reach, and tapped, swiped and typed
// into through real mouse and key events sent to the window.
//
// Every wait and action returns false on failure after logging what the screen offered and
// saving a screenshot, so a journey reads `QVERIFY(j.tap("Like"));`.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

class QAction;
class QApplication;
class QFileDialog;
class QWidget;
class QQuickItem;
class QQuickWindow;

namespace quarn {
class QtTrayIcon;
class RootScope;
}  // namespace quarn

namespace quarn::journey {

using Json = nlohmann::ordered_json;

struct Options {
  // "en" or "zh": the language of the machine the client starts on.
  QString language = QStringLiteral("en");
  // Starts with the tokens of a signed-in user in the secure store; otherwise at the QR code.
  bool signedIn = true;
  // Teammates appreciate and comment every this many ms (as tools/run-client.sh runs it); 0: off.
  int activityEveryMs = 7000;
  // Further stand-in options ("--qr-delay-ms", "300", ...).
  QStringList standinArgs;
  // The user's stored "Animation mode" preference (the page flip to the comments) as the
  // service holds it before the client starts.
  bool animation = true;
};

class Journey {
 public:
  explicit Journey(Options options = {});
  ~Journey();
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;

  // The stand-in answers and the root window is exposed; when signed in, the stored
  // preferences have reached the client.
  bool started() const { return _started; }
  // Waits until the client holds the stored animation mode of the options (after a sign-in by
  // QR, the preferences are fetched only then).
  bool waitForPreferences(int ms = 10000);
  QQuickWindow* window() const;
  // The stand-in's address, e.g. "http://127.0.0.1:41234".
  QString endpoint() const;

  // --- Finding. Only items a user can reach count: visible, enabled, inside the window and its
  // clipping parents, and not under an open popup's modal barrier. `name` is matched exactly
  // against the accessible name and the visible text.
  QQuickItem* find(const QString& name) const;
  QList<QQuickItem*> findAll(const QString& name) const;
  // The same, only among the descendants of `scope` (one card, one sheet, the member strip).
  QQuickItem* findWithin(QQuickItem* scope, const QString& name) const;
  // Reachable items whose objectName is `objectName` (for pages and pictures with no text).
  QList<QQuickItem*> findByObjectName(const QString& objectName) const;
  // Some reachable item's accessible name or visible text contains `text`.
  bool showing(const QString& text) const;
  // What a screen reader says for `item` (its accessible name) and the text it shows.
  static QString nameOf(const QQuickItem* item);
  // What a screen reader reads after the name (its accessible description).
  static QString descriptionOf(const QQuickItem* item);
  static QString textOf(const QQuickItem* item);
  // The accessible names and texts of every reachable item, for failure reports.
  QStringList namesOnScreen() const;

  bool waitFor(const QString& name, int ms = 10000);
  bool waitGone(const QString& name, int ms = 10000);
  bool waitShowing(const QString& text, int ms = 10000);
  // Waits until `condition` holds; `what` names it in the failure report.
  bool waitUntil(const std::function<bool()>& condition, const QString& what, int ms = 10000);
  // Waits until the toast, not some other text, reads `text`.
  bool waitToast(const QString& text, int ms = 10000);

  // --- Acting through the window.
  // Waits up to `ms` for `name` and clicks the centre of its reachable part.
  bool tap(const QString& name, int ms = 5000);
  bool tapItem(QQuickItem* item);
  void tapAt(const QPointF& windowPos);
  // Drags from the centre of `item` by (dx, dy) in small steps, like a finger or mouse.
  bool swipe(QQuickItem* item, qreal dx, qreal dy);
  // Turns the mouse wheel over `item` (120 per notch; `modifiers` such as Ctrl for zoom).
  bool wheel(QQuickItem* item, int notches, Qt::KeyboardModifiers modifiers = {});
  void wheelAt(const QPointF& windowPos, int notches, Qt::KeyboardModifiers modifiers = {});
  // A double click as a hand makes it: the second click follows once the window has drawn
  // what the first one did, within the double-click interval.
  void doubleClickAt(const QPointF& windowPos);
  void typeText(const QString& text);
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

  // --- The keyboard focus.
  // The item that has the window's active focus (null when none has).
  QQuickItem* focused() const;
  // Whether the focus sits on the control named `name` (accessible name or visible text) or
  // inside it (the input of a text control).
  bool focusIs(const QString& name) const;
  // Presses Tab (Shift+Tab when `backwards`) until the focus reaches `name`, at most `steps`
  // times; the report lists where the focus went.
  bool tabTo(const QString& name, bool backwards = false, int steps = 60);
  // Waits until the focus sits on `name`.
  bool waitFocus(const QString& name, int ms = 5000);

  // --- What the stand-in received: every request in order, each {"method", "path", "query",
  // "contentType", "bodyBytes", "body"}.
  Json requests() const;
  int countRequests(const QString& method, const QString& path) const;
  // The requests with `method` whose path starts with `pathPrefix`, in order.
  QList<Json> requestsTo(const QString& method, const QString& pathPrefix) const;
  bool waitForRequest(const QString& method, const QString& path, int ms = 10000);
  // Asks the stand-in's control route `path` ("/standin/replies/now") with `method`.
  bool control(const QString& method, const QString& path, const Json& body = {});
  // A feed reload in the middle of what the user does: the service's "self_sync" hint, sent
  // until the client asks for `path` again (it reloads at most once per 3 s), then the answer
  // applied and drawn. `path`: the space feed "/api/v1/content/team" or the own wall
  // "/api/v1/content/memos".
  bool selfSync(const QString& path = QStringLiteral("/api/v1/content/team"));
  // Waits until the window has drawn `frames` more frames.
  bool waitFrames(int frames = 2);

  // --- The system's file dialog, a window of its own (Qt's widget dialog offscreen).
  // The file dialog showing now, waiting up to `ms` for it; null when none shows.
  QFileDialog* waitFileDialog(int ms = 10000);
  // Types `paths` into the showing file dialog's file-name field (several as "a" "b") and
  // presses Return, as a user does; true once the dialog has closed.
  bool pickInDialog(const QStringList& paths, int ms = 10000);
  // Escape in the showing file dialog; true once it has closed.
  bool cancelDialog(int ms = 10000);

  // --- Seams that cannot be driven for real here.
  // The system tray. No tray host exists offscreen, so a click on the icon is the activation
  // QSystemTrayIcon reports for it; the menu is the real QMenu, popped up and clicked at the
  // row named `text`.
  QtTrayIcon* tray() const;
  void tapTrayIcon();
  bool tapTrayMenu(const QString& text);
  // "Exit" ends the process at once; journeys record the request instead, to check it.
  bool exitRequested() const;
  RootScope& scope() const;

  // --- What a screen reader is told: the window's accessibility tree (QAccessibleInterface),
  // depth first, without the subtrees of items the platform reports as invisible.
  struct AccessibleNode {
    QQuickItem* item = nullptr;
    int role = 0;  // QAccessible::Role
    QString name;
    QString value;
    QString description;
    bool invisible = false;
    bool offscreen = false;
    bool focusable = false;
    QRect rect;  // global
  };
  QList<AccessibleNode> accessibleTree() const;
  // The nodes a screen reader reports as showing: not invisible, not offscreen, with a rectangle
  // inside the window.
  QList<AccessibleNode> accessibleShowing() const;

  // --- What the platform's screen reader service (AT-SPI) is told about this process, walked
  // by a client of its own (tests/journeys/atspi_tree.py) while the window goes on running. Only
  // under a real display with the bridge on (QT_QPA_PLATFORM=xcb,
  // QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1); empty, with a warning, when the walk fails.
  struct AtspiNode {
    QString role;  // AT-SPI's role name: "push button", "label", ...
    QString name;
    QString description;
    bool showing = false;
    int depth = 0;
  };
  QList<AtspiNode> atspiTree() const;

  // --- Pictures.
  QImage grab() const;
  // Saves the window to <build>/tests/journeys/shots/<test function>-<name>.png; returns the path.
  QString screenshot(const QString& name) const;
  // The same for a window of its own (the file dialog).
  QString screenshotOf(QWidget* widget, const QString& name) const;
  // Scene rectangle of the reachable part of `item` (empty when it cannot be reached).
  QRectF reachableRect(QQuickItem* item) const;

 private:
  struct Impl;
  bool _fail(const QString& what) const;
  // The reachable rectangle of `item` once it has stopped moving; empty when it cannot be reached.
  QRectF _restingRect(QQuickItem* item) const;
  std::unique_ptr<Impl> _d;
  bool _started = false;
};

// The bodies of the requests the stand-in received with exactly `method` and `path`, oldest first.
QList<Json> bodiesOf(const Journey& j, const QString& method, const QString& path);
// The body of the last of them; null when there is none.
Json lastBody(const Journey& j, const QString& method, const QString& path);
// The reachable item named `name` whose centre lies nearest, vertically, to that of `anchor`:
// the "Reply" link of the comment whose delete icon is `anchor`, the "Focus" button of a row.
QQuickItem* nearest(const Journey& j, const QString& name, QQuickItem* anchor);
// What a screen reader says for the status bar's goal pill: "Goal period MM.dd–MM.dd" (its
// name and its description); empty when it does not show.
QString goalPill(const Journey& j);
// Visits `item` and every item below it, depth first.
void walkItems(QQuickItem* item, const std::function<void(QQuickItem*)>& visit);
// Whether `item` is `ancestor` or lies below it.
bool isWithin(const QQuickItem* item, const QQuickItem* ancestor);
// The one item of `items`; null when there is none or there are several.
QQuickItem* only(const QList<QQuickItem*>& items);
// The first name or text on screen that contains `part`, "" when none does.
QString nameContaining(const Journey& j, const QString& part);
// The member strip's avatar of `member`; null while it does not show.
QQuickItem* stripAvatar(const Journey& j, const QString& member);
// Shows the member card of `member` by its avatar in the strip, waits for `text` on it and for
// the feed's pager to come to rest on a whole page.
bool showMember(Journey& j, const QString& member, const QString& text);
// Posts `title` from the composer as a shared matter to get done together: "New record", the
// title, "Shared matter", its kind, "Post" and "Confirm and post"; true once the service has
// received the record.
bool postSharedMatter(Journey& j, const QString& title);
// Zhou Yi's goal in the stand-in's data runs from ten days ago to twenty days ahead: its period
// as the status bar writes it, "MM.dd–MM.dd".
QString yiGoalPeriod();
// The tray menu's action whose text is `text`; null when there is none.
QAction* trayAction(const Journey& j, const QString& text);

// Data rows of a journey run in both languages: a column "language", rows "en" and "zh".
void languageRows();
// The same with a column "animation": "en" and "zh" with animation mode on, "en_still" and
// "zh_still" with it off.
void languageAnimationRows();
// The text of one language: `t("Post", "发布")`.
struct Tr {
  bool zh;
  QString operator()(const char* en, const char* cn) const { return QString::fromUtf8(zh ? cn : en); }
};

// The grab bar of the sheet handle with object name `handleName`, as a rectangle relative to its
// sheet's top left corner; null when no such handle shows in an open sheet.
QRectF sheetHandleBar(const Journey& j, const QString& handleName);

// The process set-up of a journey executable, around creating the application object exactly
// as main does: a temporary HOME and a profile of its own, the offscreen platform, then the
// client's own preamble and configuration.
void prepareJourneyProcess();
void configureJourneyApplication();

}  // namespace quarn::journey

// main for a journey test class: one client per process, so run one function per CTest test.
#define QUARN_JOURNEY_MAIN(TestClass)              \
  int main(int argc, char* argv[]) {               \
    quarn::journey::prepareJourneyProcess();       \
    QApplication app(argc, argv);                  \
    quarn::journey::configureJourneyApplication(); \
    TestClass test;                                \
    QTEST_SET_MAIN_SOURCE_PATH                     \
    return QTest::qExec(&test, argc, argv);        \
  }
