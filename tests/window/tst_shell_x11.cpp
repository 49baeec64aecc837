// The real client process on a real X server (Xvfb) under a real window manager (openbox), with
// its tray icon on a StatusNotifierWatcher of this test's own on the D-Bus session, against a
// service that accepts connections and never answers. A second X connection reads what the
// client told the X server and the window manager; the tray menu is driven over dbusmenu.
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// --- the second X connection ------------------------------------------------------------------

class XProbe {
 public:
  XProbe() : _c(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(_c)) return;
    _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
  }
  ~XProbe() { xcb_disconnect(_c); }
  bool ok() const { return _root != 0; }
  xcb_window_t root() const { return _root; }

  xcb_atom_t atom(const char* name) {
    auto* r = xcb_intern_atom_reply(_c, xcb_intern_atom(_c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
  }
  QString atomName(xcb_atom_t a) {
    auto* r = xcb_get_atom_name_reply(_c, xcb_get_atom_name(_c, a), nullptr);
    if (!r) return {};
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r));
    free(r);
    return name;
  }
  // A 32-bit property as a list of values; none when the window does not have it.
  std::optional<std::vector<uint32_t>> cardinals(xcb_window_t w, const char* property) {
    auto* r = xcb_get_property_reply(
        _c, xcb_get_property(_c, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (!r || r->format != 32 || r->type == XCB_ATOM_NONE) {
      free(r);
      return std::nullopt;
    }
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    std::vector<uint32_t> values(v, v + xcb_get_property_value_length(r) / 4);
    free(r);
    return values;
  }
  // _NET_WM_STATE as atom names, e.g. "_NET_WM_STATE_ABOVE".
  QStringList netWmState(xcb_window_t w) {
    QStringList names;
    for (uint32_t a : cardinals(w, "_NET_WM_STATE").value_or(std::vector<uint32_t>{})) names << atomName(a);
    names.sort();
    return names;
  }
  // The window of the process `pid` among the window manager's clients.
  xcb_window_t clientOf(qint64 pid) {
    for (uint32_t w : cardinals(_root, "_NET_CLIENT_LIST").value_or(std::vector<uint32_t>{})) {
      const auto p = cardinals(w, "_NET_WM_PID");
      if (p && !p->empty() && qint64(p->front()) == pid) return w;
    }
    return 0;
  }
  QSize size(xcb_window_t w) {
    auto* r = xcb_get_geometry_reply(_c, xcb_get_geometry(_c, w), nullptr);
    const QSize s = r ? QSize(r->width, r->height) : QSize();
    free(r);
    return s;
  }
  bool viewable(xcb_window_t w) {
    auto* r = xcb_get_window_attributes_reply(_c, xcb_get_window_attributes(_c, w), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return v;
  }
  // What a window manager's close button sends: WM_PROTOCOLS with WM_DELETE_WINDOW.
  void sendDeleteWindow(xcb_window_t w) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atom("WM_PROTOCOLS");
    e.data.data32[0] = atom("WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(_c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(_c);
  }
  // Writes _NET_WM_STATE as a window manager does when it has changed the window's state.
  void writeNetWmState(xcb_window_t w, const QList<const char*>& names) {
    std::vector<uint32_t> atoms;
    for (const char* n : names) atoms.push_back(atom(n));
    xcb_change_property(_c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        uint32_t(atoms.size()), atoms.data());
    xcb_flush(_c);
  }
  // A request to the window manager to change the window's state (as pagers and docks send it).
  void requestState(xcb_window_t w, uint32_t action, const char* first, const char* second) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = w;
    e.type = atom("_NET_WM_STATE");
    e.data.data32[0] = action;  // 0 remove, 1 add, 2 toggle
    e.data.data32[1] = atom(first);
    e.data.data32[2] = second ? atom(second) : 0;
    e.data.data32[3] = 2;  // from a pager
    xcb_send_event(_c, 0, _root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(_c);
  }

 private:
  xcb_connection_t* _c;
  xcb_window_t _root = 0;
};

// --- the tray host ----------------------------------------------------------------------------

// The watcher a desktop's panel runs: items register with it, and it says a host is present.
class Watcher : public QObject {
  Q_OBJECT
 public:
  QStringList items;
 Q_SIGNALS:
  void registered(const QString& service);
};

class WatcherAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
  Q_PROPERTY(int ProtocolVersion READ protocolVersion)
 public:
  explicit WatcherAdaptor(Watcher* watcher) : QDBusAbstractAdaptor(watcher), _watcher(watcher) {}
  QStringList items() const { return _watcher->items; }
  bool hostRegistered() const { return true; }
  int protocolVersion() const { return 0; }
 public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
    // An item names its bus service, or only its object path on the caller's connection.
    const QString name = service.startsWith(u'/') ? message.service() : service;
    _watcher->items << name;
    Q_EMIT StatusNotifierItemRegistered(name);
    Q_EMIT _watcher->registered(name);
  }
  void RegisterStatusNotifierHost(const QString&) {}
 Q_SIGNALS:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  Watcher* _watcher;
};

struct MenuItem {
  int id = 0;
  QString label;
  QString type;
  bool checkable = false;
  bool checked = false;
};

void readLayout(const QDBusArgument& arg, QList<MenuItem>& out, bool isRoot) {
  MenuItem item;
  QVariantMap props;
  arg.beginStructure();
  arg >> item.id >> props;
  item.label = props.value(QStringLiteral("label")).toString().remove(u'_');
  item.type = props.value(QStringLiteral("type")).toString();
  item.checkable = props.value(QStringLiteral("toggle-type")).toString() == QLatin1String("checkmark");
  item.checked = props.value(QStringLiteral("toggle-state")).toInt() == 1;
  if (!isRoot && props.value(QStringLiteral("visible"), true).toBool()) out << item;
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    readLayout(child.variant().value<QDBusArgument>(), out, false);
  }
  arg.endArray();
  arg.endStructure();
}

QVariant itemProperty(const QString& service, const QString& path, const QString& interface,
                      const QString& name) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << interface << name;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

// A service that takes every connection and never answers.
class SilentService : public QTcpServer {
 public:
  SilentService() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        _held << s;
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
          if (s->readAll().contains("HTTP/1.1")) ++requests;
        });
      }
    });
  }
  int requests = 0;

 private:
  QList<QTcpSocket*> _held;
};

}  // namespace

class TestShellX11 : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs an X server (run under xvfb-run)");
    if (!QDBusConnection::sessionBus().isConnected()) QSKIP("needs a D-Bus session");
    QVERIFY(_x.ok());
    // The window manager, unless one runs already.
    if (!_x.cardinals(_x.root(), "_NET_SUPPORTING_WM_CHECK")) {
      _wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
      QVERIFY2(_wm.waitForStarted(), "openbox is not installed");
      QTRY_VERIFY_WITH_TIMEOUT(_x.cardinals(_x.root(), "_NET_SUPPORTING_WM_CHECK").has_value(), 10000);
    }
    // The panel's watcher, before the client looks for one.
    QDBusConnection bus = QDBusConnection::sessionBus();
    new WatcherAdaptor(&_watcher);
    QVERIFY(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &_watcher));
    QVERIFY(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    QVERIFY(_service.listen(QHostAddress::LocalHost));
  }

  void cleanupTestCase() {
    if (_client.state() != QProcess::NotRunning) {
      _client.kill();
      _client.waitForFinished(5000);
    }
    if (_wm.state() != QProcess::NotRunning) {
      _wm.terminate();
      _wm.waitForFinished(5000);
    }
  }

  // One client run, in the order a user meets it; later steps rely on earlier ones.
  void windowTrayAndExit() {
    QVERIFY(_home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), _home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), _home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), _home.filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), _home.filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("QUARN_SERVICE_URL"),
               QStringLiteral("http://127.0.0.1:%1").arg(_service.serverPort()));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("QUARN_PROFILE"));
    _client.setProcessEnvironment(env);
    _client.setProcessChannelMode(QProcess::ForwardedChannels);
    _client.start(QStringLiteral(QUARN_CLIENT_PATH), {});
    QVERIFY(_client.waitForStarted());

    // The window: mapped at 508 × 438, frameless (no frame from the window manager), fixed in size.
    xcb_window_t w = 0;
    QTRY_VERIFY_WITH_TIMEOUT((w = _x.clientOf(_client.processId())) != 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(_x.viewable(w), 10000);
    QTRY_COMPARE(_x.size(w), QSize(508, 438));
    const auto motif = _x.cardinals(w, "_MOTIF_WM_HINTS");
    QVERIFY(motif && motif->size() >= 3);
    QVERIFY((*motif)[0] & 2);   // decorations given
    QCOMPARE((*motif)[2], 0u);  // and none
    QTRY_COMPARE(_x.cardinals(w, "_NET_FRAME_EXTENTS").value_or(std::vector<uint32_t>{1}),
                 (std::vector<uint32_t>{0, 0, 0, 0}));
    const auto hints = _x.cardinals(w, "WM_NORMAL_HINTS");  // flags, 4 padding, min w/h, max w/h
    QVERIFY(hints && hints->size() >= 9);
    QCOMPARE(QSize(int((*hints)[5]), int((*hints)[6])), QSize(508, 438));
    QCOMPARE(QSize(int((*hints)[7]), int((*hints)[8])), QSize(508, 438));
    QVERIFY(!_x.netWmState(w).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

    // The tray item: registered with the watcher, "Quarn" as its tooltip, the six items.
    // (Other test processes on the same bus may register items too.)
    QString item;
    const auto clientItem = [&] {
      for (const QString& name : std::as_const(_watcher.items))
        if (QDBusConnection::sessionBus().interface()->servicePid(name).value() == uint(_client.processId()))
          item = name;
      return !item.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(clientItem(), 20000);
    const QString sni = QStringLiteral("org.kde.StatusNotifierItem");
    const QDBusArgument tip =
        itemProperty(item, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("ToolTip"))
            .value<QDBusArgument>();
    QString tipIcon;
    QString tipTitle;
    tip.beginStructure();
    tip >> tipIcon;
    tip.beginArray();
    while (!tip.atEnd()) {
      tip.beginStructure();
      int width = 0;
      int height = 0;
      QByteArray bytes;
      tip >> width >> height >> bytes;
      tip.endStructure();
    }
    tip.endArray();
    tip >> tipTitle;
    tip.endStructure();
    QCOMPARE(tipTitle, QStringLiteral("Quarn"));
    const bool hasIcon =
        !itemProperty(item, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("IconName"))
             .toString()
             .isEmpty() ||
        itemProperty(item, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("IconPixmap"))
            .isValid();
    QVERIFY(hasIcon);
    const QString menuPath =
        itemProperty(item, QStringLiteral("/StatusNotifierItem"), sni, QStringLiteral("Menu"))
            .value<QDBusObjectPath>()
            .path();
    QVERIFY(!menuPath.isEmpty());
    const auto layout = [&] {
      QDBusMessage call = QDBusMessage::createMethodCall(
          item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
      call << 0 << -1 << QStringList();
      const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
      QList<MenuItem> items;
      if (reply.arguments().size() >= 2)
        readLayout(reply.arguments().at(1).value<QDBusArgument>(), items, true);
      return items;
    };
    const auto find = [&](const QString& label) {
      for (const MenuItem& m : layout())
        if (m.label == label) return m;
      return MenuItem{};
    };
    const auto click = [&](const QString& label) {
      const MenuItem m = find(label);
      QVERIFY2(m.id != 0, qPrintable(label));
      QDBusMessage call = QDBusMessage::createMethodCall(
          item, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
      call << m.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
      QDBusConnection::sessionBus().call(call);
    };
    QStringList labels;
    for (const MenuItem& m : layout())
      labels << (m.type == QLatin1String("separator") ? QStringLiteral("-") : m.label);
    QCOMPARE(labels, (QStringList{"Always on top", "Animation mode", "Hide", "-", "Switch account", "Exit"}));
    QVERIFY(find(QStringLiteral("Always on top")).checkable);
    QVERIFY(!find(QStringLiteral("Always on top")).checked);
    QVERIFY(find(QStringLiteral("Hide")).checked);

    // "Always on top" on and off: the window manager records the state, the frame stays off.
    QList<QStringList> states;
    for (bool on : {true, false}) {
      click(QStringLiteral("Always on top"));
      QTRY_COMPARE_WITH_TIMEOUT(_x.netWmState(w).contains(QStringLiteral("_NET_WM_STATE_ABOVE")), on, 20000);
      QTRY_COMPARE_WITH_TIMEOUT(find(QStringLiteral("Always on top")).checked, on, 20000);
      QTRY_VERIFY_WITH_TIMEOUT((w = _x.clientOf(_client.processId())) != 0, 20000);  // the window may be new
      QTRY_VERIFY_WITH_TIMEOUT(_x.viewable(w), 20000);
      states << _x.netWmState(w);
      QCOMPARE(_x.cardinals(w, "_MOTIF_WM_HINTS").value_or(std::vector<uint32_t>{0, 0, 1}).at(2), 0u);
      QTRY_COMPARE(_x.cardinals(w, "_NET_FRAME_EXTENTS").value_or(std::vector<uint32_t>{1}),
                   (std::vector<uint32_t>{0, 0, 0, 0}));
      QCOMPARE(_x.size(w), QSize(508, 438));
    }
    QVERIFY2(states.first().contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
             qPrintable(states.first().join(u' ')));
    QVERIFY2(!states.last().contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
             qPrintable(states.last().join(u' ')));

    // A double click on the drag area (the sign-in screen's bar) leaves the size alone.
    QProcess xdotool;
    xdotool.start(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(w), QStringLiteral("254"),
         QStringLiteral("40"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
         QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    QVERIFY(xdotool.waitForFinished(5000));
    QCOMPARE(xdotool.exitCode(), 0);
    QTest::qWait(500);
    QCOMPARE(_x.size(w), QSize(508, 438));
    QVERIFY(!_x.netWmState(w).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")));

    // Asked from outside, the window manager refuses to maximise a window of fixed size.
    _x.requestState(w, 1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    QTest::qWait(500);
    QVERIFY(!_x.netWmState(w).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")));
    QCOMPARE(_x.size(w), QSize(508, 438));
    // A window manager that maximises it anyway (as its state says) gets it asked back at once:
    // the client's request to leave the state makes the window manager rewrite the state.
    _x.writeNetWmState(w, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"});
    QTRY_VERIFY_WITH_TIMEOUT(!_x.netWmState(w).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")),
                             20000);
    QCOMPARE(_x.size(w), QSize(508, 438));

    // The window manager's close hides the window to the tray (hide-on-close is on); the tray's
    // primary press brings it back.
    _x.sendDeleteWindow(w);
    QTRY_VERIFY_WITH_TIMEOUT(!_x.viewable(w), 20000);
    QTest::qWait(300);
    QCOMPARE(_client.state(), QProcess::Running);
    QDBusInterface(item, QStringLiteral("/StatusNotifierItem"), sni).call(QStringLiteral("Activate"), 0, 0);
    QTRY_VERIFY_WITH_TIMEOUT((w = _x.clientOf(_client.processId())) != 0 && _x.viewable(w), 20000);

    // "Exit" while the sign-in request hangs ends the process at once, with code 0.
    QTRY_VERIFY_WITH_TIMEOUT(_service.requests > 0, 20000);
    QElapsedTimer clock;
    clock.start();
    click(QStringLiteral("Exit"));
    QVERIFY(_client.waitForFinished(5000));
    QCOMPARE(_client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(_client.exitCode(), 0);
    qInfo() << "exit took" << clock.elapsed() << "ms with" << _service.requests << "requests unanswered";
  }

 private:
  XProbe _x;
  QProcess _wm;
  QProcess _client;
  Watcher _watcher;
  SilentService _service;
  QTemporaryDir _home;
};

QTEST_GUILESS_MAIN(TestShellX11)
#include "tst_shell_x11.moc"
