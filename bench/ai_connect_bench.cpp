// Times opening the AI connection screen over a home with realistic AI-client files, among
// them a `.claude.json` of tens of megabytes, and a connect and a disconnect on that file.
// It reports what reading the eleven states costs when done in place, how long the window's
// event loop is held up while the screen opens (reading runs on the worker), and the time to open.
//
//   bench_ai_connect [.claude.json MB = 40] [runs = 5]
#include "core/bridge/ai_client_registry.h"
#include "core/config/app_profile.h"
#include "core/state/root_scope.h"
#include "features/settings/ai_connect_page_state.h"
#include "l10n/app_localizations.h"
#include "test_platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <nlohmann/json.hpp>

#include <algorithm>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

// A `.claude.json` as a long-used Claude Code leaves it: many projects, each with a prompt
// history and settings, plus a few MCP servers.
QByteArray bigClaudeJson(qint64 megabytes) {
  Json root = Json::object();
  root["numStartups"] = 412;
  root["theme"] = "dark";
  root["mcpServers"] = {{"github", {{"command", "npx"}, {"args", {"-y", "@x/server-github"}}}},
                        {"files", {{"type", "stdio"}, {"command", "node"}, {"args", {"files.js"}}}}};
  Json projects = Json::object();
  const std::string prompt(600, 'p');
  Json history = Json::array();
  for (int i = 0; i < 100; ++i)
    history.push_back({{"display", "fix the build in module " + std::to_string(i) + " " + prompt},
                       {"pastedContents", Json::object()}});
  const Json project = {
      {"allowedTools", Json::array()},  {"history", history}, {"mcpContextUris", Json::array()},
      {"hasTrustDialogAccepted", true}, {"lastCost", 1.2345}, {"lastDuration", 123456}};
  const size_t each = project.dump(2).size();
  const size_t count = size_t(megabytes) * 1024 * 1024 / each + 1;
  for (size_t p = 0; p < count; ++p) projects["/home/lin/work/project" + std::to_string(p)] = project;
  root["projects"] = projects;
  return QByteArray::fromStdString(root.dump(2));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Opening {
  double totalMs = 0;
  double longestStallMs = 0;
};

QCoro::Task<void> openOnce(RootScope& scope, Opening& out, bool& done) {
  AiConnectPageState page(scope, QStringLiteral("/nowhere"));
  QElapsedTimer total;
  QElapsedTimer gap;
  QTimer tick;
  tick.setInterval(1);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    out.longestStallMs = std::max(out.longestStallMs, gap.nsecsElapsed() / 1e6);
    gap.restart();
  });
  total.start();
  gap.start();
  tick.start();
  co_await page.open();
  out.totalMs = total.nsecsElapsed() / 1e6;
  out.longestStallMs = std::max(out.longestStallMs, gap.nsecsElapsed() / 1e6);
  done = true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 40;
  const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
  AppProfile::setIdForTesting(QStringLiteral("bench"));
  setGlobalL10n(lookupAppLocalizations(QStringLiteral("en")));

  test::TestPlatform tp;
  tp.env.insert(QStringLiteral("QUARN_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9"));
  tp.env.insert(QStringLiteral("LOCALAPPDATA"), tp.folders->home() + QStringLiteral("/local"));
  RootScope scope(tp.platform());
  const AiClient::Env env = scope.platform().env;
  const QString home = tp.folders->home();

  // Every client installed; small configuration files beside the big one.
  for (const AiClient& c : aiClientRegistry()) {
    for (const QString& p : c.detectPaths) {
      if (p.startsWith(u'/')) continue;
      const QString expanded = QDir::fromNativeSeparators(AiClient::expand(p, env));
      QDir().mkpath(expanded.endsWith(u'*') ? expanded.chopped(1) + QStringLiteral("3.1.0") : expanded);
      break;
    }
    if (c.id != QLatin1String("claude_code"))
      write(c.configFile(env),
            QByteArray::fromStdString(
                Json{{c.serversKey.toStdString(), {{"other", {{"command", "x"}}}}}}.dump(2)));
  }
  const QByteArray big = bigClaudeJson(megabytes);
  const AiClient& claude = aiClientRegistry().first();
  write(claude.configFile(env), big);
  printf(".claude.json: %.1f MB; %d runs each (median)\n", big.size() / 1048576.0, runs);

  std::vector<double> inPlace, totals, stalls, connects, disconnects;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    int connected = 0;
    for (const AiClient& c : aiClientRegistry()) {
      const bool installed = c.installed(env);
      const auto servers = c._readServers(env);
      connected += installed && servers && servers->contains("quarn");
    }
    inPlace.push_back(t.nsecsElapsed() / 1e6);
    static_cast<void>(connected);  // computed so the reads are not optimised away

    Opening o;
    bool done = false;
    openOnce(scope, o, done);
    while (!done) app.processEvents(QEventLoop::WaitForMoreEvents);
    totals.push_back(o.totalMs);
    stalls.push_back(o.longestStallMs);

    t.restart();
    if (claude.connect(QStringLiteral("http://127.0.0.1:47800/mcp"), QStringLiteral("n0nce"), env))
      qFatal("connect failed");
    connects.push_back(t.nsecsElapsed() / 1e6);
    t.restart();
    if (claude.disconnect(env)) qFatal("disconnect failed");
    disconnects.push_back(t.nsecsElapsed() / 1e6);
  }
  printf("reading the eleven states in place:      %8.1f ms\n", median(inPlace));
  printf("opening the screen (worker), to the end: %8.1f ms\n", median(totals));
  printf("  longest UI-thread stall while opening: %8.1f ms\n", median(stalls));
  printf("connect on .claude.json:                 %8.1f ms\n", median(connects));
  printf("disconnect on .claude.json:              %8.1f ms\n", median(disconnects));
  return 0;
}
