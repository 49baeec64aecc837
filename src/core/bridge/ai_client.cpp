/*
 * Finds out whether an AI client is present and adds or removes the "quarn" server entry in that
 * client's own JSON config. connect() first asks installed(), then builds the entry with
 * entrySpec(); both it and disconnect() pass a small edit to _rewrite(), which reads, changes and
 * replaces the file. An empty optional from these calls means success, a string is an error code.
 * Paths and the home folder are resolved through the Env function given by the caller, and the
 * rest of the config is carried over.
 */
#include "ai_client.h"

#include "mcp_server_entry.h"
#include "shared/util/bounded_json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quarn {

namespace {

using Json = nlohmann::ordered_json;

// A file that can't be opened gives none, an empty file gives empty bytes. _rewrite() relies on
// this difference to notice a file that appears or vanishes.
std::optional<QByteArray> readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll();
}

// A blank text is an empty object; a JSON object is itself; anything else is none.
std::optional<Json> rootOf(const QByteArray& bytes) {
  if (bytes.trimmed().isEmpty()) return Json::object();
  Json root = parseBoundedJson(bytes).value_or(Json());
  if (!root.is_object()) return std::nullopt;
  return root;
}

}  // namespace

QString AiClient::_home(const Env& env) {
  // USERPROFILE wins over HOME when both are set.
  if (!env) return {};
  const QString profile = env(QStringLiteral("USERPROFILE"));
  return profile.isEmpty() ? env(QStringLiteral("HOME")) : profile;
}

QString AiClient::expand(const QString& path, const Env& env) {
  QString out = path;
  if (out.startsWith(u'~')) out = _home(env) + out.mid(1);
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = out.indexOf(u'%', from);
    if (open < 0) break;
    const qsizetype close = out.indexOf(u'%', open + 1);
    if (close < 0) break;
    const QString value = env ? env(out.mid(open + 1, close - open - 1)) : QString();
    // One unset variable empties the whole path, which _pathExists() then reports as not there.
    if (value.isEmpty()) return {};
    out.replace(open, close - open + 1, value);
    // The search goes on behind the inserted value, so a "%" inside it is not expanded again and
    // the loop must end. For "%A%/x" with a value of four characters, from becomes 4.
    from = open + value.size();
  }
  return QDir::toNativeSeparators(out);
}

bool AiClient::_pathExists(const QString& path, const Env& env) {
  const QString expanded = QDir::fromNativeSeparators(expand(path, env));
  if (expanded.isEmpty()) return false;
  if (!expanded.endsWith(u'*')) return QFileInfo::exists(expanded);
  // A final "*" matches the start of a name in one folder: "/opt/app-*" gives the folder "/opt"
  // and the prefix "app-". Stars elsewhere are taken literally.
  const QString pattern = expanded.chopped(1);
  const qsizetype slash = pattern.lastIndexOf(u'/');
  if (slash <= 0) return false;
  const QDir folder(pattern.left(slash));
  if (!folder.exists()) return false;
  const QString prefix = pattern.mid(slash + 1);
  const QStringList names =
      folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (name.startsWith(prefix)) return true;
  }
  return false;
}

QString AiClient::configFile(const Env& env) const {
  return QDir::toNativeSeparators(_home(env) + u'/' + configPath);
}

std::optional<Json> AiClient::_readRoot(const Env& env) const {
  const auto bytes = readBytes(configFile(env));
  if (!bytes) return std::nullopt;
  return rootOf(*bytes);
}

bool AiClient::installed(const Env& env) const {
  for (const QString& p : detectPaths) {
    if (_pathExists(p, env)) return true;
  }
  // The config is read only when no path matched and the client has a key to look for.
  if (!detectKey) return false;
  const auto root = _readRoot(env);
  return root && root->contains(detectKey->toStdString());
}

std::optional<Json> AiClient::_readServers(const Env& env) const {
  const auto root = _readRoot(env);
  if (!root) return std::nullopt;
  auto it = root->find(serversKey.toStdString());
  // A readable config without a servers object counts as having no servers; none is kept for a
  // config that can't be read or parsed.
  if (it == root->end() || !it->is_object()) return Json::object();
  return *it;
}

Json AiClient::entrySpec(const QString& entry, const QString& nonce) const {
  Json spec = Json::object();
  if (transport == McpTransport::http) {
    if (writeHttpType) spec["type"] = "http";
    // The nonce travels only in the URL of the http transport; the stdio branch does not use it.
    const QString url = nonce.isEmpty() ? entry : entry + QStringLiteral("?token=") + nonce;
    spec[urlKey.toStdString()] = url.toStdString();
  } else {
    if (writeStdioType) spec["type"] = "stdio";
    const Json command = McpServerEntry::spec(entry);
    for (const auto& [key, value] : command.items()) spec[key] = value;
  }
  return spec;
}

QString AiClient::snippet(const QString& entry, const QString& nonce) const {
  Json servers = Json::object();
  servers["quarn"] = entrySpec(entry, nonce);
  Json root = Json::object();
  root[serversKey.toStdString()] = std::move(servers);
  return QString::fromStdString(root.dump(2));
}

std::optional<QString> AiClient::_rewrite(const Env& env, bool create,
                                          const std::function<void(Json&)>& edit) const {
  const QString path = configFile(env);
  const std::string key = serversKey.toStdString();
  // Each attempt reads the file afresh and applies the edit to that content. After three attempts
  // overtaken by another writer the result is "write_failed".
  for (int attempt = 0; attempt < 3; ++attempt) {
    const bool exists = QFileInfo::exists(path);
    if (!exists && !create) return QStringLiteral("unparsable");
    // Stays empty when there is no file, so the comparison before the write also catches one
    // created in the meantime.
    std::optional<QByteArray> before;
    Json root = Json::object();
    if (exists) {
      before = readBytes(path);
      const auto parsed = before ? rootOf(*before) : std::nullopt;
      if (!parsed) return QStringLiteral("unparsable");  // comments, trailing commas: never rewritten
      root = *parsed;
    } else if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
      return QStringLiteral("mkdir_failed");
    }
    Json servers = Json::object();
    if (auto it = root.find(key); it != root.end()) {
      // Anything but an object there would be lost by the rewrite.
      if (!it->is_object()) return QStringLiteral("unparsable");
      servers = *it;
    }
    // The edit sees only the servers object. Other servers and top-level members are kept in their
    // order, because the JSON type is an ordered one, but the layout becomes that of dump(2).
    edit(servers);
    root[key] = std::move(servers);
    const QByteArray text = QByteArray::fromStdString(root.dump(2));

    // The client may have rewritten its file meanwhile: redo the edit on what it wrote.
    if (readBytes(path) != before) continue;
    QSaveFile out(path);
    // Unbuffered: a failed flush inside commit() would otherwise go unnoticed and rename a
    // cut-off file over the client's own.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return QStringLiteral("write_failed");
    // The file holds the bridge's address with its nonce: for this user alone, whatever it
    // allowed others before.
    constexpr QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ExeUser;
    // Group and other rights are dropped and the owner's kept: mode 0755 becomes 0700, 0644
    // becomes 0600. They are set before the text is written, so the content is at no moment open
    // to others.
    const QFileDevice::Permissions kept =
        exists ? QFile::permissions(path) & owner : QFileDevice::Permissions();
    if (!out.setPermissions(kept | QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
      out.cancelWriting();
      return QStringLiteral("write_failed");
    }
    // commit() can report success after a short write (a full disk, a file-size limit), which
    // would replace the client's file with a cut one: flush and check the size first.
    if (out.write(text) != text.size() || !out.flush() || out.size() != text.size()) {
      out.cancelWriting();
      return QStringLiteral("write_failed");
    }
    // Until this point the text is in a temporary file, so the earlier error returns leave the
    // client's config as it was.
    if (!out.commit()) return QStringLiteral("write_failed");
    return std::nullopt;
  }
  return QStringLiteral("write_failed");
}

std::optional<QString> AiClient::connect(const QString& entry, const QString& nonce, const Env& env) const {
  if (!installed(env)) return QStringLiteral("not_installed");
  const Json spec = entrySpec(entry, nonce);
  try {
    // Assigning by key replaces an earlier "quarn" entry, so connecting twice leaves one entry
    // with the latest address.
    return _rewrite(env, true, [&spec](Json& servers) { servers["quarn"] = spec; });
  } catch (const std::exception&) {
    return QStringLiteral("write_failed");  // a value the encoder refuses; the file is untouched
  }
}

std::optional<QString> AiClient::disconnect(const Env& env) const {
  try {
    // Erasing a missing key does nothing, so disconnecting twice is no error; the file must exist,
    // since create is false.
    return _rewrite(env, false, [](Json& servers) { servers.erase("quarn"); });
  } catch (const std::exception&) {
    return QStringLiteral("write_failed");
  }
}

}  // namespace quarn
