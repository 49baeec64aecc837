// The AI-client registry: detection and the writing of the clients' own configuration files,
// all inside a temporary home.
#include "core/bridge/ai_client_registry.h"
#include "core/bridge/mcp_server_entry.h"
#include "file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarn;
using Json = nlohmann::ordered_json;

namespace {

const QString kUrl = QStringLiteral("http://127.0.0.1:47800/mcp");
const QString kComponent = QStringLiteral("C:\\Quarn\\mcp\\quarn-mcp.exe");

// The reference points into the registry, so it stays usable only while aiClientRegistry() keeps
// handing out the same container. An unknown id ends the whole test program through qFatal, which
// is why no return follows the loop.
const AiClient& clientById(const QString& id) {
  for (const AiClient& c : aiClientRegistry()) {
    if (c.id == id) return c;
  }
  qFatal("no client %s", qPrintable(id));
}

// A file that is missing or cannot be opened gives empty bytes, the same as an empty file. Tests
// that care about the difference have to ask QFile::exists.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Used as a mask: permissions & kOthers must come out as zero when group and others have no
// access. Owner bits are left out, so they are checked separately.
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

// Replaces whatever the file held and creates missing parent folders. The file is closed on
// return, so a caller can read the bytes back at once. A failed QVERIFY is recorded and leaves
// only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// Each test works on a fresh home folder and a fake environment: h() builds paths below the
// folder, env answers from vars, and the registry calls get env passed in. The usual course is to
// create the files a client is detected by, call connect or disconnect, then compare the returned
// code and the bytes on disk. A result of nullopt means success; a string names the failure.
class TstAiClients : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> home;
  QHash<QString, QString> vars;
  // Looks names up at the time of the call, so a test may change vars between two calls and the
  // next one sees it. A name that is not in vars gives a null string.
  AiClient::Env env = [this](const QString& name) { return vars.value(name); };

  QString h(const QString& rel) const { return home->path() + u'/' + rel; }
  // Only existence matters to detection, so a folder is created even where the path names a
  // program, such as Cursor.exe.
  void makeInstalled(const AiClient& c) {
    // The first detection path that can exist here.
    for (const QString& p : c.detectPaths) {
      if (p.startsWith(u'/')) continue;  // macOS paths outside the temporary home
      const QString expanded = QDir::fromNativeSeparators(AiClient::expand(p, env));
      // A pattern needs a concrete name to match: "claude-dev-*" loses its star and becomes the
      // folder "claude-dev-3.1.0".
      QDir().mkpath(expanded.endsWith(u'*') ? expanded.chopped(1) + QStringLiteral("3.1.0") : expanded);
      return;
    }
  }

 private Q_SLOTS:
  // Runs before every test function and every data row. Replacing the pointer deletes the previous
  // temporary folder, and rebuilding vars undoes what a test such as detection() changed in it.
  void init() {
    home = std::make_unique<QTemporaryDir>();
    vars = {{QStringLiteral("HOME"), home->path()},
            {QStringLiteral("LOCALAPPDATA"), h(QStringLiteral("local"))}};
  }

  void registryOrder() {
    QStringList ids;
    for (const AiClient& c : aiClientRegistry()) ids << c.id;
    // The lists are compared in order, so a client added to the registry must be added here at the
    // same position.
    QCOMPARE(ids, (QStringList{"claude_code", "claude_desktop", "cursor", "windsurf", "cline", "vscode",
                               "kimi_cli", "trae", "trae_cn", "qwen_code", "iflow"}));
  }

  // Every client's files and keys, written out apart from the registry.
  void registryMatchesTheTable_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("expected");  // name, servers key, config, detect paths (";"), detect key,
                                                // transport, URL key, HTTP type, stdio type
    const QString cline = QStringLiteral("saoudrizwan.claude-dev");
    // The fields must follow the order in which registryMatchesTheTable() builds its own list,
    // since the two are compared position by position.
    const auto row = [](const QString& id, QStringList fields) {
      QTest::newRow(qPrintable(id)) << id << fields;
    };
    row("claude_code", {"Claude Code", "mcpServers", ".claude.json", "~/.claude;~/.claude.json", "", "http",
                        "url", "yes", "no"});
    // The one stdio client, and the one with a detect key; in the other rows the empty fifth field
    // stands for no key.
    row("claude_desktop",
        {"Claude Desktop", "mcpServers", "AppData/Roaming/Claude/claude_desktop_config.json",
         "%LOCALAPPDATA%/AnthropicClaude;%LOCALAPPDATA%/Claude-3p;%LOCALAPPDATA%/Programs/claude-desktop;"
         "/Applications/Claude.app",
         "preferences", "stdio", "url", "no", "no"});
    row("cursor", {"Cursor", "mcpServers", ".cursor/mcp.json",
                   "%LOCALAPPDATA%/Programs/cursor/Cursor.exe;/Applications/Cursor.app", "", "http", "url",
                   "no", "no"});
    row("windsurf", {"Windsurf", "mcpServers", ".codeium/windsurf/mcp_config.json",
                     "%LOCALAPPDATA%/Programs/Windsurf/Windsurf.exe;/Applications/Windsurf.app", "", "http",
                     "serverUrl", "no", "no"});
    row("cline", {"Cline (VS Code)", "mcpServers",
                  "AppData/Roaming/Code/User/globalStorage/" + cline + "/settings/cline_mcp_settings.json",
                  "~/.vscode/extensions/" + cline + "-*", "", "http", "url", "yes", "no"});
    // Differs from the other rows twice: its servers sit under "servers", and it alone writes a
    // type into a stdio entry.
    row("vscode", {"VS Code", "servers", "AppData/Roaming/Code/User/mcp.json",
                   "%LOCALAPPDATA%/Programs/Microsoft VS Code/Code.exe;/Applications/Visual Studio Code.app",
                   "", "http", "url", "yes", "yes"});
    row("kimi_cli",
        {"Kimi Code CLI", "mcpServers", ".kimi/mcp.json", "~/.kimi", "", "http", "url", "no", "no"});
    row("trae",
        {"Trae", "mcpServers", "AppData/Roaming/Trae/User/globalStorage/mcp.json",
         "%LOCALAPPDATA%/Programs/Trae/Trae.exe;/Applications/Trae.app", "", "http", "url", "no", "no"});
    row("trae_cn", {"Trae 国内版", "mcpServers", "AppData/Roaming/Trae CN/User/globalStorage/mcp.json",
                    "%LOCALAPPDATA%/Programs/Trae CN/Trae CN.exe;/Applications/Trae CN.app", "", "http",
                    "url", "no", "no"});
    row("qwen_code",
        {"Qwen Code", "mcpServers", ".qwen/settings.json", "~/.qwen", "", "http", "httpUrl", "no", "no"});
    row("iflow",
        {"iFlow CLI", "mcpServers", ".iflow/settings.json", "~/.iflow", "", "http", "httpUrl", "no", "no"});
  }
  void registryMatchesTheTable() {
    QFETCH(QString, id);
    QFETCH(QStringList, expected);
    // Taking begin() and end() from separate calls works only because both return the same
    // container.
    const auto it = std::find_if(aiClientRegistry().begin(), aiClientRegistry().end(),
                                 [&](const AiClient& c) { return c.id == id; });
    QVERIFY(it != aiClientRegistry().end());
    const AiClient& c = *it;
    const QStringList got{c.name,
                          c.serversKey,
                          c.configPath,
                          c.detectPaths.join(u';'),
                          c.detectKey.value_or(QString()),
                          c.transport == McpTransport::http ? "http" : "stdio",
                          c.urlKey,
                          c.writeHttpType ? "yes" : "no",
                          c.writeStdioType ? "yes" : "no"};
    QCOMPARE(got, expected);
  }

  void connectWritesTheEntry_data() {
    QTest::addColumn<QString>("id");
    // The rows come from the registry itself, so each new client also needs a golden file named
    // after its id.
    for (const AiClient& c : aiClientRegistry()) QTest::newRow(qPrintable(c.id)) << c.id;
  }

  void connectWritesTheEntry() {
    QFETCH(QString, id);
    const AiClient& c = clientById(id);
    // With nothing on disk yet, connect must refuse and must not create the configuration file as
    // a side effect.
    QVERIFY(!c.installed(env));
    QCOMPARE(c.connect(kUrl, QStringLiteral("n0nce"), env),
             std::optional<QString>(QStringLiteral("not_installed")));
    QVERIFY(!QFile::exists(c.configFile(env)));

    makeInstalled(c);
    QVERIFY(c.installed(env));
    // An HTTP client is given the bridge's URL, a stdio client the path of the component to start.
    const QString entry = c.transport == McpTransport::http ? kUrl : kComponent;
    QCOMPARE(c.connect(entry, QStringLiteral("n0nce"), env), std::nullopt);
    const QByteArray golden = readAll(QStringLiteral(QUARN_BRIDGE_GOLDEN_DIR "/clients/") + id + ".json");
    QCOMPARE(QString::fromUtf8(readAll(c.configFile(env))), QString::fromUtf8(golden));
    // The snippet shown for pasting by hand must equal the file that connect creates from nothing,
    // so one golden file serves both.
    QCOMPARE(c.snippet(entry, QStringLiteral("n0nce")), QString::fromUtf8(golden));
    QVERIFY(c.configFile(env).startsWith(QDir::toNativeSeparators(home->path())));
    // It holds the nonce: for this user alone.
    QCOMPARE(QFile::permissions(c.configFile(env)) & kOthers, QFile::Permissions());
    QVERIFY(QFile::permissions(c.configFile(env)) & QFile::ReadOwner);
  }

  void otherContentIsKept() {
    const AiClient& c = clientById(QStringLiteral("claude_code"));
    // The key order, the 1.0, the null and the UTF-8 character are all there to show up a rewrite
    // that sorts, reformats or escapes what belongs to the client.
    const QByteArray before =
        "{\n  \"zeta\": 1.0,\n  \"mcpServers\": {\n    \"other\": {\"command\": \"x\"},\n    \"quarn\": "
        "{\"url\": \"old\"}\n"
        "  },\n  \"alpha\": [true, null, \"\xe4\xb8\xad\"]\n}";
    writeFile(c.configFile(env), before);
    // Opened up on purpose, so that the check after connect proves the rights were narrowed and
    // not merely left alone.
    QVERIFY(QFile::setPermissions(c.configFile(env), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                         QFile::ReadOther | QFile::WriteOther));
    QVERIFY(c.installed(env));  // ~/.claude.json itself counts
    QCOMPARE(c.connect(kUrl, QStringLiteral("n1"), env), std::nullopt);
    // Rewritten for this user alone, whoever could read it before.
    QCOMPARE(QFile::permissions(c.configFile(env)) & kOthers, QFile::Permissions());
    // A second connect with another nonce must replace the entry: the server count below stays at
    // 2, "other" and "quarn".
    QCOMPARE(c.connect(kUrl, QStringLiteral("n2"), env), std::nullopt);
    Json expected = Json::parse(before.toStdString());
    // Assigning to an existing key of an ordered_json keeps its position, so "quarn" is expected
    // where the old entry stood.
    expected["mcpServers"]["quarn"] = Json{{"type", "http"}, {"url", (kUrl + "?token=n2").toStdString()}};
    QCOMPARE(QString::fromUtf8(readAll(c.configFile(env))), QString::fromStdString(expected.dump(2)));
    QCOMPARE(c._readServers(env)->size(), size_t(2));

    QCOMPARE(c.disconnect(env), std::nullopt);
    expected["mcpServers"].erase("quarn");
    QCOMPARE(QString::fromUtf8(readAll(c.configFile(env))), QString::fromStdString(expected.dump(2)));
  }

  // A rewrite that fails halfway (the file may not grow past 4 KiB) reports the failure and
  // leaves the client's earlier file byte for byte, with no partial file beside it.
  void failedRewriteKeepsTheClientsFile() {
    const AiClient& c = clientById(QStringLiteral("claude_code"));
    const QString path = c.configFile(env);
    // More than 8192 bytes, so a full rewrite cannot fit under the 4096 byte limit used below.
    const QByteArray before = "{\n  \"projects\": \"" + QByteArray(8192, 'p') + "\"\n}";
    writeFile(path, before);
    // Taken after the file is written and with hidden entries included, because the configuration
    // file's own name starts with a dot.
    const QStringList entries = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);

    const int code = test::runWithFileSizeLimit(4096, [&] {
      const std::optional<QString> failure = c.connect(kUrl, QStringLiteral("n1"), env);
      // Zero stands for the expected failure; success or any other error code becomes 1 and fails
      // the check below.
      return failure == std::optional<QString>(QStringLiteral("write_failed")) ? 0 : 1;
    });
    QCOMPARE(code, 0);
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), entries);
    QCOMPARE(c.connect(kUrl, QStringLiteral("n1"), env), std::nullopt);  // and lands without the limit
  }

  // The first two rows are not strict JSON; the last two parse but have the wrong shape. All four
  // must be refused alike.
  void unreadableFilesAreNeverRewritten_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("comments") << QByteArray("{\n  // mine\n  \"mcpServers\": {}\n}");
    QTest::newRow("trailing comma") << QByteArray("{\"mcpServers\": {},}");
    QTest::newRow("a list") << QByteArray("[1]");
    QTest::newRow("servers that are no object") << QByteArray("{\"mcpServers\": [\"keep me\"]}");
  }

  void unreadableFilesAreNeverRewritten() {
    QFETCH(QByteArray, content);
    const AiClient& c = clientById(QStringLiteral("cursor"));
    // Without this, connect would stop at "not_installed" and never look at the content.
    makeInstalled(c);
    writeFile(c.configFile(env), content);
    QCOMPARE(c.connect(kUrl, QStringLiteral("n"), env), std::optional<QString>(QStringLiteral("unparsable")));
    QCOMPARE(c.disconnect(env), std::optional<QString>(QStringLiteral("unparsable")));
    QCOMPARE(readAll(c.configFile(env)), content);
    QCOMPARE(QDir(QFileInfo(c.configFile(env)).absolutePath()).entryList(QDir::Files).size(),
             1);  // no temp left
  }

  void blankAndKeylessFiles() {
    const AiClient& c = clientById(QStringLiteral("vscode"));
    makeInstalled(c);
    // A file of nothing but white space counts as an empty object, so disconnect succeeds and
    // writes out an empty servers object.
    writeFile(c.configFile(env), "  \n");
    QCOMPARE(c._readServers(env)->dump(), std::string("{}"));
    QCOMPARE(c.disconnect(env), std::nullopt);
    QCOMPARE(readAll(c.configFile(env)), QByteArray("{\n  \"servers\": {}\n}"));
    QVERIFY(QFile::remove(c.configFile(env)));
    // A missing file is not treated like a blank one: disconnect reports it as unparsable and
    // reading the servers gives no value.
    QCOMPARE(c.disconnect(env), std::optional<QString>(QStringLiteral("unparsable")));
    QVERIFY(!c._readServers(env));
  }

  // No "?token=" is appended for an empty nonce. Windsurf also writes no type, so the URL is the
  // only member left.
  void emptyNonceGivesTheBareUrl() {
    QCOMPARE(clientById(QStringLiteral("windsurf")).entrySpec(kUrl, QString()).dump(),
             Json({{"serverUrl", kUrl.toStdString()}}).dump());
  }

  void detection() {
    const AiClient& desktop = clientById(QStringLiteral("claude_desktop"));
    vars.remove(QStringLiteral("LOCALAPPDATA"));
    // An unset variable makes the whole path empty. Dropping just the variable would leave
    // "/Claude-3p", a path at the root of the disk.
    QCOMPARE(AiClient::expand(QStringLiteral("%LOCALAPPDATA%/Claude-3p"), env), QString());
    QVERIFY(!desktop.installed(env));
    vars.insert(QStringLiteral("LOCALAPPDATA"), QString());
    QVERIFY(!AiClient::_pathExists(QStringLiteral("%LOCALAPPDATA%/x"), env));
    // The detect key in an existing configuration also counts.
    writeFile(desktop.configFile(env), "{\"preferences\": {}}");
    QVERIFY(desktop.installed(env));
    // A trailing "*" matches entries by prefix.
    QDir().mkpath(h(".vscode/extensions/saoudrizwan.claude-dev-3.0.0"));
    QVERIFY(clientById(QStringLiteral("cline")).installed(env));
    // Here the folder exists but no entry has the prefix; in the next check the folder itself is
    // missing.
    QVERIFY(!AiClient::_pathExists(QStringLiteral("~/.vscode/extensions/other-*"), env));
    QVERIFY(!AiClient::_pathExists(QStringLiteral("~/.missing/x*"), env));
  }

  // Candidates are added from the lowest rank to the highest while the earlier ones stay, so each
  // step proves precedence: the tools folder beside bin, then mcp below the program's folder, then
  // QUARN_MCP_PATH. A QUARN_MCP_PATH that names no existing file is passed over.
  void locateComponent() {
    const QString exeDir = h(QStringLiteral("app/bin"));
    QDir().mkpath(exeDir);
    vars.insert(QStringLiteral("QUARN_MCP_PATH"), h(QStringLiteral("missing.exe")));
    QCOMPARE(McpServerEntry::locate(env, exeDir), std::nullopt);
    writeFile(h(QStringLiteral("app/tools/quarn_mcp_stdio/quarn-mcp.exe")), "x");
    QCOMPARE(McpServerEntry::locate(env, exeDir),
             QDir::toNativeSeparators(h("app/tools/quarn_mcp_stdio/quarn-mcp.exe")));
    writeFile(h(QStringLiteral("app/bin/mcp/quarn-mcp.exe")), "x");
    QCOMPARE(McpServerEntry::locate(env, exeDir), QDir::toNativeSeparators(h("app/bin/mcp/quarn-mcp.exe")));
    writeFile(h(QStringLiteral("given.exe")), "x");
    vars.insert(QStringLiteral("QUARN_MCP_PATH"), h(QStringLiteral("given.exe")));
    QCOMPARE(McpServerEntry::locate(env, exeDir), h(QStringLiteral("given.exe")));
    // Backslashes in the component's path become forward slashes in the entry, and args is written
    // even though it is empty.
    QCOMPARE(McpServerEntry::spec(kComponent).dump(),
             std::string("{\"command\":\"C:/Quarn/mcp/quarn-mcp.exe\",\"args\":[]}"));
  }
};

QTEST_GUILESS_MAIN(TstAiClients)
#include "tst_ai_clients.moc"
