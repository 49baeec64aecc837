/*
 * Builds the whole footprint card in one pass from the card's JSON. Sessions are parsed leniently,
 * grouped by project into rolls in the order the projects first appear, and the rolls are then
 * turned into header, blocks and footer. The texts are translated while building, so a change of
 * language needs a new build.
 */
#include "ai_footprint_card.h"

#include "blocks/fields/block_value.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace quarn {

namespace {

void appendNew(QStringList& list, const QString& value) {
  if (!list.contains(value)) list << value;
}

// A session of zero or negative minutes still counts as one, so each session adds to the duration.
int counted(int minutes) {
  return minutes < 1 ? 1 : minutes;
}

// Reads minutes from a number or from text. 24.6 gives 25, " 25 " gives 25, and "25.5" gives 0
// because toInt accepts whole numbers only. The clamp comes before the cast, since converting a
// double outside the range of int is undefined.
int activeMinutes(const Json* v) {
  if (!v) return 0;
  if (v->is_number()) {
    const double d = v->get<double>();
    if (!std::isfinite(d)) return 0;
    return int(std::round(std::clamp(d, -1e9, 1e9)));
  }
  bool ok = false;
  const int n = BlockValue::text(*v).trimmed().toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

QStringList AiFootprintSession::_strList(const Json& value) {
  QStringList out;
  if (!value.is_array()) return out;
  for (const Json& item : value) {
    const QString t = BlockValue::text(item);
    if (!t.isEmpty()) out << t;
  }
  return out;
}

AiFootprintSession AiFootprintSession::fromJson(const Json& object) {
  // The lambda below returns a reference, so a missing key needs a null value that outlives the
  // call.
  static const Json none;
  AiFootprintSession s;
  const auto at = [&](const char* key) -> const Json& {
    const Json* v = jsonread::find(object, key);
    return v ? *v : none;
  };
  s.project = BlockValue::text(at("project"));
  s.title = BlockValue::text(at("title"));
  s.activeMin = activeMinutes(jsonread::find(object, "activeMin"));
  s.files = _strList(at("files"));
  s.commits = _strList(at("commits"));
  return s;
}

QList<AiFootprintSession> AiFootprintSession::parseList(const Json& value) {
  QList<AiFootprintSession> out;
  if (!value.is_array()) return out;
  for (const Json& item : value)
    if (item.is_object()) out << fromJson(item);
  return out;
}

// Minutes add up over the sessions, but a commit or file that two sessions of the project share is
// kept once.
void ProjectRoll::add(const AiFootprintSession& session) {
  minutes += counted(session.activeMin);
  for (const QString& c : session.commits) appendNew(commits, c);
  for (const QString& f : session.files) appendNew(files, f);
  if (!session.title.isEmpty()) appendNew(titles, session.title);
}

// Files are distinct by full path, so "a/main.cpp" and "b/main.cpp" give "main.cpp" twice. A path
// without a separator is kept whole, as lastIndexOf gives -1 and the cut starts at 0.
QStringList ProjectRoll::fileNames() const {
  QStringList names;
  for (const QString& path : files) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    name = name.mid(name.lastIndexOf(u'\\') + 1);
    names << name;
  }
  return names;
}

QString AiFootprintCard::_duration(int m) {
  if (m < 60) return tr2(QStringLiteral("%1m"), QStringLiteral("%1 分")).arg(m);
  return tr2(QStringLiteral("%1h %2m"), QStringLiteral("%1 小时 %2 分")).arg(m / 60).arg(m % 60);
}

QString AiFootprintCard::_filesLine(const ProjectRoll& roll) {
  const QStringList names = roll.fileNames();
  const QString sep = QStringLiteral(" · ");
  if (names.size() < 4) return names.join(sep);
  // The number is the count of all files, not of those left out: five files show three names and "
  // and 5 files".
  return names.mid(0, 3).join(sep) +
         tr2(QStringLiteral(" and %1 files"), QStringLiteral(" 等 %1 个文件")).arg(names.size());
}

AiFootprintCard AiFootprintCard::build(const Json& data) {
  AiFootprintCard card;
  const Json* sessionsValue = jsonread::find(data, "sessions");
  const QList<AiFootprintSession> sessions =
      sessionsValue ? AiFootprintSession::parseList(*sessionsValue) : QList<AiFootprintSession>{};
  if (sessions.isEmpty()) return card;
  card.empty = false;

  int totalMinutes = 0;
  QList<ProjectRoll> rolls;
  for (const AiFootprintSession& s : sessions) {
    totalMinutes += counted(s.activeMin);
    // Sessions without a project match each other on the empty name and share one roll.
    auto it = std::find_if(rolls.begin(), rolls.end(),
                           [&](const ProjectRoll& r) { return r.project == s.project; });
    if (it == rolls.end()) {
      rolls << ProjectRoll{s.project, {}, {}, {}, 0};
      // Appending may move the list's storage, so the iterator is taken again.
      it = rolls.end() - 1;
    }
    it->add(s);
  }
  int commitTotal = 0;
  int fileTotal = 0;
  // Distinctness holds within a project only: a commit listed under two projects is counted twice
  // here.
  for (const ProjectRoll& r : rolls) {
    commitTotal += int(r.commits.size());
    fileTotal += int(r.files.size());
  }
  const int projects = int(rolls.size());

  if (commitTotal == 0) {
    // One final arg call serves both languages, because arg fills the lowest placeholder left:
    // that is %1 in the English text, and %2 in the Chinese one once its %1 holds the session
    // count.
    card.header = tr2(QStringLiteral("AI footprint · ") +
                          enCount(sessions.size(), QStringLiteral("session"), QStringLiteral("sessions")) +
                          QStringLiteral(" · %1"),
                      QStringLiteral("AI 足迹 · %1 个会话 · %2").arg(sessions.size()))
                      .arg(_duration(totalMinutes));
  } else {
    const QString commits = enCount(commitTotal, QStringLiteral("commit"), QStringLiteral("commits"));
    const QString inProjects = enCount(projects, QStringLiteral("project"), QStringLiteral("projects"));
    card.header = tr2(QStringLiteral("AI footprint · ") + commits + QStringLiteral(" · ") + inProjects,
                      QStringLiteral("AI 足迹 · %1 个提交 · %2 个项目").arg(commitTotal).arg(projects));
    card.footer = tr2(commits + QStringLiteral(" · ") +
                          enCount(fileTotal, QStringLiteral("file"), QStringLiteral("files")) +
                          QStringLiteral(" · ") + inProjects + QStringLiteral(" in total"),
                      QStringLiteral("合计 %1 个提交 · %2 个文件 · %3 个项目")
                          .arg(commitTotal)
                          .arg(fileTotal)
                          .arg(projects));
  }
  for (const ProjectRoll& r : rolls) {
    Block b;
    b.project = r.project;
    b.duration = _duration(r.minutes);
    b.commitLines = !r.commits.isEmpty();
    // The choice is made per project, so a project without commits lists its titles even when
    // others on the card list commits.
    for (const QString& line : b.commitLines ? r.commits : r.titles) b.lines << QStringLiteral("· ") + line;
    b.filesLine = _filesLine(r);
    card.blocks << b;
  }
  return card;
}

}  // namespace quarn
