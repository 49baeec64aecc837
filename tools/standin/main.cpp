// The local stand-in service: the fake service with an in-memory data set, so that the client
// can be started and used on a machine with no account.
#include "standin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

namespace {

// Binds HTTP to `port` and the WebSocket to the next port (the client's rule for plain
// endpoints). With 0 the system picks the HTTP port; a pair whose second port is taken is let go
// and another one tried. Both stay bound from here on, so no other process can take them.
bool listenOnPair(quarn::test::FakeService& service, quint16 port) {
  // A fixed port gets one try, because a retry would only ask for the same pair again. With 0 each
  // try can get a different pair from the system, and the limit of 50 keeps a crowded machine from
  // looping forever.
  const int attempts = port == 0 ? 50 : 1;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // A successful start() is not enough: the WebSocket may have landed on some other port. Such a
    // pair counts as a failed attempt, and the next round calls start() again on the same service.
    if (service.start(port) && service.webSocketPort() == service.port() + 1) return true;
  }
  return false;
}

// GET "/standin/requests": every request received so far, oldest first, as method, path, raw
// query and the body (its JSON, or null with its size when it is not JSON). Reads of the log
// itself are left out. The stand-in runs on loopback with test tokens only, so nothing is masked.
void installRequestLog(quarn::test::FakeService& service) {
  const QString logPath = QStringLiteral("/standin/requests");
  // The path is captured by copy because the local one ends when this function returns. The
  // service is captured by reference, so it has to outlive its own handlers.
  service.on(QStringLiteral("GET"), logPath, [&service, logPath](const quarn::test::FakeRequest&) {
    quarn::test::Json entries = quarn::test::Json::array();
    for (const quarn::test::FakeRequest& r : service.requests()) {
      // This compares the path alone, so a request to the log path with another method is left out
      // too.
      if (r.path == logPath) continue;
      // An empty body is never parsed and stays null. A body that fails to parse comes back as a
      // discarded value and is turned into null as well, so "bodyBytes" is what tells the two
      // apart: 0 for no body, 5 for the text "hello".
      quarn::test::Json body = r.body.isEmpty() ? quarn::test::Json() : r.json();
      if (body.is_discarded()) body = nullptr;
      entries.push_back({{"method", r.method.toStdString()},
                         {"path", r.path.toStdString()},
                         {"query", r.rawQuery.toStdString()},
                         {"contentType", r.header("content-type").value_or(QByteArray()).toStdString()},
                         {"bodyBytes", r.body.size()},
                         {"body", body}});
    }
    return quarn::test::FakeResponse::ok(entries);
  });
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quarn-standin"));

  // Shared by all the number conversions below. Each toInt() or toUInt() overwrites it, so it has
  // to be read right after its own conversion.
  bool ok = false;
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Quarn stand-in service on 127.0.0.1"));
  parser.addHelpOption();
  // The default is text and goes through the same conversion and range check as a typed value.
  QCommandLineOption portOption(
      QStringLiteral("port"),
      QStringLiteral("HTTP port (WebSocket on port + 1); 0 takes a free pair the system gives and "
                     "prints it."),
      QStringLiteral("port"), QStringLiteral("47900"));
  parser.addOption(portOption);
  // Declared without a default value, so isSet() decides: when the option is absent, setQrDelays()
  // is not called and the built-in delays stay.
  QCommandLineOption qrDelayOption(
      QStringLiteral("qr-delay-ms"),
      QStringLiteral("Time a new QR code waits before it is scanned, and again before it "
                     "is confirmed (default 4000 and 3000)."),
      QStringLiteral("ms"));
  parser.addOption(qrDelayOption);
  QCommandLineOption wsDropOption(
      QStringLiteral("ws-drop-every"),
      QStringLiteral("Close every WebSocket this often, so reconnects show (default never)."),
      QStringLiteral("seconds"));
  parser.addOption(wsDropOption);
  QCommandLineOption selfSyncOption(
      QStringLiteral("self-sync-every"),
      QStringLiteral("Send a \"self_sync\" hint over every WebSocket this often (default 20; 0 never)."),
      QStringLiteral("seconds"));
  parser.addOption(selfSyncOption);
  QCommandLineOption activityOption(
      QStringLiteral("activity-every-ms"),
      QStringLiteral("Every this many ms a teammate appreciates or comments on a record of the first "
                     "space (off when absent or 0)."),
      QStringLiteral("ms"));
  parser.addOption(activityOption);
  QCommandLineOption failOption(
      QStringLiteral("fail"),
      QStringLiteral("Answer 500 to METHOD:PATH (e.g. POST:/api/v1/appreciate); repeatable."),
      QStringLiteral("METHOD:PATH"));
  parser.addOption(failOption);
  QCommandLineOption echoFailOption(
      QStringLiteral("fail-echoing"),
      QStringLiteral("Answer 500 to METHOD:PATH with a reason that repeats the request's Authorization "
                     "header, as a careless service does (for checking what the client logs); repeatable."),
      QStringLiteral("METHOD:PATH"));
  parser.addOption(echoFailOption);
  QCommandLineOption trickleOption(
      QStringLiteral("trickle"),
      QStringLiteral("Send the first answer to METHOD:PATH (e.g. POST:/api/v1/content) a byte every 5 s, "
                     "as a stuck service does; later answers go whole. Repeatable."),
      QStringLiteral("METHOD:PATH"));
  parser.addOption(trickleOption);
  QCommandLineOption focusElsewhereOption(
      QStringLiteral("focus-elsewhere"),
      QStringLiteral("Seed a focus session of the signed-in user \"from another device\" lasting MIN "
                     "minutes, ended there halfway (default none)."),
      QStringLiteral("MIN"));
  parser.addOption(focusElsewhereOption);
  QCommandLineOption holdOption(
      QStringLiteral("hold"),
      QStringLiteral("Keep the answers to METHOD:PATH waiting until POST /standin/release, then answer {} "
                     "(for routes whose answer the client does not read, such as the sign-out); repeatable."),
      QStringLiteral("METHOD:PATH"));
  parser.addOption(holdOption);
  // process() ends the program itself on --help or an unknown option, so the code below sees only
  // options that were declared above.
  parser.process(app);

  // Stays 0 when the option is absent and is handed to installFocusRoutes() like that. An explicit
  // 0 is refused below, so 0 can only mean that no session was asked for.
  int focusElsewhere = 0;
  if (parser.isSet(focusElsewhereOption)) {
    focusElsewhere = parser.value(focusElsewhereOption).toInt(&ok);
    if (!ok || focusElsewhere < 1 || focusElsewhere > 600) {
      QTextStream(stderr) << "quarn-standin: invalid minutes " << parser.value(focusElsewhereOption) << "\n";
      return 2;
    }
  }

  if (parser.isSet(wsDropOption)) {
    const int seconds = parser.value(wsDropOption).toInt(&ok);
    if (!ok || seconds < 0) {
      QTextStream(stderr) << "quarn-standin: invalid period " << parser.value(wsDropOption) << "\n";
      return 2;
    }
    quarn::standin::setWebSocketDropEvery(std::chrono::seconds(seconds));
  }

  // Without the option the setter is not called, which leaves the default period in force. An
  // explicit 0 passes the check and reaches the setter.
  if (parser.isSet(selfSyncOption)) {
    const int seconds = parser.value(selfSyncOption).toInt(&ok);
    if (!ok || seconds < 0) {
      QTextStream(stderr) << "quarn-standin: invalid period " << parser.value(selfSyncOption) << "\n";
      return 2;
    }
    quarn::standin::setSelfSyncEvery(std::chrono::seconds(seconds));
  }

  int activityEvery = 0;
  if (parser.isSet(activityOption)) {
    activityEvery = parser.value(activityOption).toInt(&ok);
    if (!ok || activityEvery < 0) {
      QTextStream(stderr) << "quarn-standin: invalid interval " << parser.value(activityOption) << "\n";
      return 2;
    }
  }

  if (parser.isSet(qrDelayOption)) {
    const int delay = parser.value(qrDelayOption).toInt(&ok);
    if (!ok || delay < 0) {
      QTextStream(stderr) << "quarn-standin: invalid delay " << parser.value(qrDelayOption) << "\n";
      return 2;
    }
    // One value sets both stages, and the second counts from the end of the first: with 1000 a
    // code reports scanned after 1 s and confirmed after 2 s.
    quarn::standin::setQrDelays(std::chrono::milliseconds(delay), std::chrono::milliseconds(delay));
  }

  const uint port = parser.value(portOption).toUInt(&ok);
  // The limit is 65534 rather than 65535 because the WebSocket needs port + 1. It also makes the
  // later cast to quint16 lossless; 70000 would otherwise wrap to 4464. Negative input already
  // fails in toUInt().
  if (!ok || port > 65534) {
    QTextStream(stderr) << "quarn-standin: invalid port " << parser.value(portOption) << "\n";
    return 2;
  }

  // Routes that answer 500, checked before anything listens.
  struct Failure {
    QString method, path;
    bool echoing = false;
  };
  QList<Failure> failures;
  QList<std::pair<QString, QString>> holds;
  for (const QString& target : parser.values(holdOption)) {
    // Only the first colon splits the target: "post:/a:b" gives the method "POST" and the path
    // "/a:b". Without a colon the path is empty and fails the check for a leading slash.
    const QString method = target.section(u':', 0, 0).toUpper();
    const QString path = target.section(u':', 1);
    if (method.isEmpty() || !path.startsWith(u'/')) {
      QTextStream(stderr) << "quarn-standin: invalid --hold " << target << "\n";
      return 2;
    }
    holds.append({method, path});
  }
  // One loop reads both options. The flag picks the value list and the option name in the error
  // message, and it is kept in the entry so that the handler knows which reason to send.
  for (const bool echoing : {false, true}) {
    for (const QString& target : parser.values(echoing ? echoFailOption : failOption)) {
      const QString method = target.section(u':', 0, 0).toUpper();
      const QString path = target.section(u':', 1);
      if (method.isEmpty() || !path.startsWith(u'/')) {
        QTextStream(stderr) << "quarn-standin: invalid --" << (echoing ? "fail-echoing " : "fail ") << target
                            << "\n";
        return 2;
      }
      failures.append({method, path, echoing});
    }
  }
  // Parsed here with the other targets, so a bad one exits with 2 before any port is bound. Exit
  // code 1 is kept for ports that cannot be had.
  QList<std::pair<QString, QString>> trickles;
  for (const QString& target : parser.values(trickleOption)) {
    const QString method = target.section(u':', 0, 0).toUpper();
    const QString path = target.section(u':', 1);
    if (method.isEmpty() || !path.startsWith(u'/')) {
      QTextStream(stderr) << "quarn-standin: invalid --trickle " << target << "\n";
      return 2;
    }
    trickles.append({method, path});
  }

  quarn::test::FakeService service;
  quarn::standin::installAll(service);
  if (!listenOnPair(service, static_cast<quint16>(port))) {
    if (port == 0) {
      QTextStream(stderr) << "quarn-standin: cannot find a free pair of ports on 127.0.0.1\n";
    } else {
      QTextStream(stderr) << "quarn-standin: cannot listen on 127.0.0.1:" << port << " and " << port + 1
                          << "\n";
    }
    return 1;
  }
  installRequestLog(service);
  // Printed before the data set is painted: requests wait in the backlog until the event loop runs,
  // and by then every route is installed.
  QTextStream(stdout) << "quarn-standin listening on " << service.endpoint() << " (WebSocket port "
                      << service.webSocketPort() << ")\n";
  QTextStream(stdout).flush();
  // Declared after the service, so it is destroyed first. Its timeouts need the event loop, which
  // starts on the last line of main, so the first teammateActs() call comes after the data set
  // below is installed.
  QTimer ticker;
  if (activityEvery > 0) {
    // The turn lives in the handler: the ticker outlives this block.
    QObject::connect(&ticker, &QTimer::timeout,
                     [turn = 0]() mutable { quarn::standin::teammateActs(turn++); });
    ticker.start(activityEvery);
  }
  quarn::standin::installShowcase(service);
  quarn::standin::installComposeRoutes(service);
  quarn::standin::installFocusRoutes(service, focusElsewhere);
  quarn::standin::installMatterShowcase();
  quarn::standin::installBrowseData();
  // Registered after the built-in routes, because a target may name a path that already has a
  // handler. Keep this order: the override depends on the later registration. A target given to
  // both --fail and --hold is registered here first and as a hold afterwards.
  for (const Failure& f : failures) {
    service.on(f.method, f.path, [echoing = f.echoing](const quarn::test::FakeRequest& request) {
      // Both kinds answer 500 and differ only in the reason. The header is read as Latin-1, which
      // maps every byte to one character, so the echo repeats it unchanged; a request without the
      // header gets "(none)".
      const QString reason = echoing
                                 ? QStringLiteral("server_error for Authorization: ") +
                                       QString::fromLatin1(request.header("authorization").value_or("(none)"))
                                 : QStringLiteral("server_error");
      return quarn::test::FakeResponse::error(500, 500, reason);
    });
  }
  for (const auto& [method, path] : holds) {
    // The "hold" tag ties these answers to the release route below, so both places must use the
    // same text. The handler stays installed after a release, so later requests to the route wait
    // for the next one.
    service.on(method, path, [](const quarn::test::FakeRequest&) {
      return quarn::test::FakeResponse::held(QStringLiteral("hold"),
                                             quarn::test::FakeResponse::ok(quarn::test::Json::object()));
    });
  }
  // POST "/standin/release": answers every request kept waiting by --hold.
  service.on(QStringLiteral("POST"), QStringLiteral("/standin/release"),
             [&service](const quarn::test::FakeRequest&) {
               // The count goes back to the caller, so a script can see how many requests were
               // waiting.
               const int released = service.releaseAll(QStringLiteral("hold"));
               return quarn::test::FakeResponse::ok({{"released", released}});
             });
  // Unlike --fail and --hold, this registers no handler: it changes how an answer is sent, with a
  // gap of 5 s, and leaves its content to the route.
  for (const auto& [method, path] : trickles) service.trickleAnswers(method, path, std::chrono::seconds(5));
  return app.exec();
}
