/*
 * Shows the sessions of the draft's footprint card as editable rows and fills them by a scan when
 * the draft has none. Data runs in a circle: setTitle, remove and a finished scan give a changed
 * list to _write, which stores it in the draft, and the draft's watcher calls _sync to rebuild the
 * rows from there. _scanSerial and _generation decide whether a scan that finishes late may still
 * write. The model does its work only after _bind has given it a scope.
 */
#include "ai_footprint_editor_model.h"

#include "ai_footprint_card.h"
#include "blocks/block_type.h"
#include "blocks/fields/block_value.h"
#include "core/bridge/ai_footprint_scanner.h"
#include "core/state/root_scope.h"
#include "features/editor/presentation/publish_controller.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n_bridge.h"

#include <QPointer>
#include <QQmlEngine>
#include <QSet>

#include <cmath>

namespace quarn {

namespace {

constexpr int kFootprint = blocktype::code(BlockType::aiFootprint);

// The object items of the draft's "sessions".
Json sessionsOf(const PublishState& draft) {
  // Items that are not objects are dropped here just as rowsOf skips them, so row n and item n of
  // _sessions are the same session. _indexOf relies on this.
  Json out = Json::array();
  const Json& data = draft.blockSetting.data;
  if (!data.is_object()) return out;
  const auto it = data.find("sessions");
  if (it == data.end() || !it->is_array()) return out;
  for (const Json& item : *it)
    if (item.is_object()) out.push_back(item);
  return out;
}

// An empty list counts as having sessions. A scan that found nothing, or a user who removed the
// last row, therefore does not set off another scan; only a missing or null value does.
bool hasSessions(const PublishState& draft) {
  const Json& data = draft.blockSetting.data;
  if (!data.is_object()) return false;
  const auto it = data.find("sessions");
  return it != data.end() && !it->is_null();
}

// A missing, non-string or unreadable time becomes a placeholder instead of an error. A time with
// an offset is shown in local time.
QString hhmm(const Json& session, const char* key) {
  const Json* value = jsonread::find(session, key);
  if (!value || !value->is_string()) return QStringLiteral("--:--");
  const QDateTime t =
      QDateTime::fromString(QString::fromStdString(value->get<std::string>()), Qt::ISODateWithMs);
  return t.isValid() ? t.toLocalTime().toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--");
}

qsizetype listSize(const Json& session, const char* key) {
  const Json* value = jsonread::find(session, key);
  return value && value->is_array() ? qsizetype(value->size()) : 0;
}

}  // namespace

AiFootprintEditorModel::AiFootprintEditorModel(QObject* parent) : KeyedListModel<AiFootprintEditRow>(parent) {
  connect(this, &QAbstractItemModel::rowsInserted, this, &AiFootprintEditorModel::countChanged);
  connect(this, &QAbstractItemModel::rowsRemoved, this, &AiFootprintEditorModel::countChanged);
}

AiFootprintEditorModel::AiFootprintEditorModel(RootScope& scope, QObject* parent)
    : AiFootprintEditorModel(parent) {
  _bind(scope);
}

AiFootprintEditorModel::~AiFootprintEditorModel() = default;

void AiFootprintEditorModel::componentComplete() {
  // Without a scope the model stays unbound, and rescan, setTitle and remove return without doing
  // anything.
  if (RootScope* scope = RootScope::of(qmlEngine(this))) _bind(*scope);
}

void AiFootprintEditorModel::_bind(RootScope& scope) {
  // A second call must not add a second watcher, so the first scope stays.
  if (_scope) return;
  _scope = &scope;
  PublishController& publish = publishProvider(scope);
  // Taken before the first _sync, which would otherwise see a change of draft.
  _generation = publish.draftGeneration();
  publish.watch(this, [this](const PublishState&) { _sync(); });
  // The facts and the totals are stored as translated text, so both are made again. _keyRows keeps
  // the present keys, and with them the delegates.
  connect(L10nBridge::instance(), &L10nBridge::changed, this, [this] {
    QList<AiFootprintEditRow> rows = rowsOf(_sessions);
    _keyRows(rows);
    sync(rows);
    _totalsText = totalsLine(_sessions);
    Q_EMIT textsChanged();
  });
  // No scan from here, as the queued one below takes its place.
  _sync(false);
  // The first scan shows at once but runs after the editor is built: a scan that finishes at
  // once (no session folder) would otherwise change the draft while the view is still creating
  // the editor. A draft change before then cancels it like a running scan.
  if (!_needsScan()) return;
  _setScanning(true);
  // The waiting call holds a serial like a real scan does, so raising _scanSerial is enough to
  // cancel it.
  const int serial = ++_scanSerial;
  QMetaObject::invokeMethod(
      this,
      [this, serial] {
        if (serial != _scanSerial) return;
        // Must come before _scanIfEmpty, which does nothing while the flag is set.
        _setScanning(false);
        _scanIfEmpty();  // sessions may have arrived meanwhile
      },
      Qt::QueuedConnection);
}

void AiFootprintEditorModel::_sync(bool scan) {
  PublishController& publish = publishProvider(*_scope);
  if (publish.draftGeneration() != _generation) {
    // Another draft: a scan still running belongs to the old one.
    _generation = publish.draftGeneration();
    // The old scan will find its serial outdated and leave without touching the flag, so the flag
    // is cleared here.
    ++_scanSerial;
    _setScanning(false);
  }
  _sessions = sessionsOf(publish.state());
  QList<AiFootprintEditRow> rows = rowsOf(_sessions);
  _keyRows(rows);
  sync(rows);
  const QString line = totalsLine(_sessions);
  if (line != _totalsText) {
    _totalsText = line;
    Q_EMIT textsChanged();
  }
  // Comes last, so that a new draft without sessions has its rows and totals in place before its
  // scan begins.
  if (scan) _scanIfEmpty();
}

bool AiFootprintEditorModel::_needsScan() const {
  const PublishState& draft = publishProvider(*_scope).state();
  return draft.blockSetting.type == kFootprint && !hasSessions(draft);
}

void AiFootprintEditorModel::_scanIfEmpty() {
  if (!_scanning && _needsScan()) _scan();
}

void AiFootprintEditorModel::rescan() {
  if (!_scope || _scanning) return;
  _scan();
}

QCoro::Task<> AiFootprintEditorModel::_scan() {
  // The model may be destroyed while the scan is awaited; the guarded pointer is tested before any
  // member is used.
  QPointer<AiFootprintEditorModel> self(this);
  const int serial = ++_scanSerial;
  const int generation = _generation;
  _setScanning(true);
  const QList<AiFootprintScanRow> rows = co_await AiFootprintScanner::scanToday(_scope->platform());
  // An outdated scan leaves the scanning flag alone, since it may already stand for a newer scan.
  if (!self || serial != _scanSerial) co_return;
  _setScanning(false);
  const PublishController& publish = publishProvider(*_scope);
  // The user may have switched to another card type during the scan, and that card must not
  // receive sessions.
  if (publish.draftGeneration() != generation || publish.state().blockSetting.type != kFootprint) co_return;
  Json sessions = Json::array();
  for (const AiFootprintScanRow& row : rows) sessions.push_back(row.toJson());
  // Raised before the write, so the rows rebuilt from it carry the new number.
  ++_scans;
  _write(sessions);
}

// Replaces the keys rowsOf has just made where the old ones should live on. Keys set by remove
// come first; otherwise unchanged start times mean the same sessions, and the present keys stay.
// With starts A, A the keys are fp_A and fp_A#2; after the first is removed the other remains
// fp_A#2, also through later title edits. In other cases the fresh keys stand.
void AiFootprintEditorModel::_keyRows(QList<AiFootprintEditRow>& rows) {
  QStringList starts;
  for (const Json& s : _sessions) {
    const Json* start = jsonread::find(s, "start");
    starts << (start ? BlockValue::text(*start) : QString());
  }
  QStringList keys;
  if (_ownKeys && _ownKeys->size() == rows.size()) {
    keys = *_ownKeys;
  } else if (starts == _starts) {
    // This must run before sync, while items() still holds the previous rows.
    for (const AiFootprintEditRow& row : items()) keys << row.key;
  }
  if (keys.size() == rows.size())
    for (qsizetype i = 0; i < rows.size(); ++i) rows[i].key = keys.at(i);
  for (AiFootprintEditRow& row : rows) row.scan = _scans;
  _starts = starts;
}

void AiFootprintEditorModel::_write(const Json& sessions) {
  PublishController& publish = publishProvider(*_scope);
  publish.setBlockField(QStringLiteral("sessions"), sessions);
  // Worked out from the very list being stored, so the saved totals agree with it after a removal.
  publish.setBlockField(QStringLiteral("totals"), totals(sessions));
  publish.setBlockField(QStringLiteral("source"), Json("claude_code"));
}

void AiFootprintEditorModel::_setScanning(bool on) {
  if (_scanning == on) return;
  _scanning = on;
  Q_EMIT scanningChanged();
}

int AiFootprintEditorModel::_indexOf(const QString& key) const {
  const int row = rowOf(key);
  return row >= 0 && row < int(_sessions.size()) ? row : -1;
}

void AiFootprintEditorModel::setTitle(const QString& key, const QString& title) {
  const int at = _indexOf(key);
  if (!_scope || at < 0) return;
  Json next = _sessions;
  // Only the copy changes here; _sessions follows when the draft reports back. Indexing by "title"
  // adds the member if the session had none.
  next[size_t(at)]["title"] = title.toStdString();
  _write(next);
}

void AiFootprintEditorModel::remove(const QString& key) {
  const int at = _indexOf(key);
  if (!_scope || at < 0) return;
  Json next = _sessions;
  next.erase(next.begin() + at);
  // The other rows keep their keys: a later session with the same start must not take over the
  // removed one's row (and its focused field).
  QStringList keys;
  for (const AiFootprintEditRow& row : items()) keys << row.key;
  keys.removeAt(at);
  _ownKeys = keys;
  _write(next);
  // Dropped right after the write, so a later change with the same number of rows does not inherit
  // these keys.
  _ownKeys.reset();
}

// Minutes are summed first and rounded once: 10.4 and 10.4 give 21, not 20. A session whose
// activeMin is missing or not readable as a number adds 1, and sessions without a project count
// together as one project.
Json AiFootprintEditorModel::totals(const Json& sessions) {
  double minutes = 0;
  QSet<QString> projects;
  int count = 0;
  if (sessions.is_array())
    for (const Json& s : sessions) {
      if (!s.is_object()) continue;
      ++count;
      const Json* active = jsonread::find(s, "activeMin");
      minutes += active ? BlockValue::number(*active).value_or(1) : 1;
      const Json* project = jsonread::find(s, "project");
      projects.insert(project ? BlockValue::text(*project) : QString());
    }
  Json out = Json::object();
  out["sessions"] = count;
  out["minutes"] = static_cast<qint64>(std::llround(minutes));
  out["projects"] = projects.size();
  return out;
}

QString AiFootprintEditorModel::totalsLine(const Json& sessions) {
  const Json t = totals(sessions);
  const int sessionCount = t["sessions"].get<int>();
  const int projectCount = t["projects"].get<int>();
  const QString n = QString::number(sessionCount);
  const QString duration = AiFootprintCard::_duration(int(t["minutes"].get<qint64>()));
  const QString p = QString::number(projectCount);
  return tr2(QStringLiteral("Total ") +
                 enCount(sessionCount, QStringLiteral("session"), QStringLiteral("sessions")) +
                 QStringLiteral(" · ") + duration + QStringLiteral(" · ") +
                 enCount(projectCount, QStringLiteral("project"), QStringLiteral("projects")),
             QStringLiteral("合计 ") + n + QStringLiteral(" 个会话 · ") + duration + QStringLiteral(" · ") +
                 p + QStringLiteral(" 个项目"));
}

QString AiFootprintEditorModel::timeSpan(const Json& session) {
  // The character is an en dash, as in "09:00–10:15"; each side falls back to its placeholder by
  // itself.
  return hhmm(session, "start") + QChar(0x2013) + hhmm(session, "end");
}

QString AiFootprintEditorModel::facts(const Json& session) {
  QStringList parts;
  // A count of zero leaves its part out, so a session with neither commits nor files gives an
  // empty text.
  if (const qsizetype c = listSize(session, "commits"))
    parts << tr2(enCount(c, QStringLiteral("commit"), QStringLiteral("commits")),
                 QString::number(c) + QStringLiteral(" 次提交"));
  if (const qsizetype f = listSize(session, "files"))
    parts << tr2(enCount(f, QStringLiteral("file"), QStringLiteral("files")),
                 QString::number(f) + QStringLiteral(" 个文件"));
  return parts.join(QStringLiteral(" · "));
}

QList<AiFootprintEditRow> AiFootprintEditorModel::rowsOf(const Json& sessions) {
  QList<AiFootprintEditRow> rows;
  QHash<QString, int> seen;
  if (!sessions.is_array()) return rows;
  for (const Json& s : sessions) {
    if (!s.is_object()) continue;
    const Json* start = jsonread::find(s, "start");
    const QString startText = start ? BlockValue::text(*start) : QString();
    // Sessions with equal start texts are numbered to keep keys unique: the first has no suffix,
    // the second gets "#2". Sessions without a start become "fp_" and "fp_#2".
    const int n = ++seen[startText];
    AiFootprintEditRow row;
    row.key = QStringLiteral("fp_") + startText + (n > 1 ? QStringLiteral("#%1").arg(n) : QString());
    row.timeSpan = timeSpan(s);
    const Json* project = jsonread::find(s, "project");
    row.project = project ? BlockValue::text(*project) : QString();
    const Json* title = jsonread::find(s, "title");
    row.title = title ? BlockValue::text(*title) : QString();
    row.facts = facts(s);
    rows.append(row);
  }
  return rows;
}

QHash<int, QByteArray> AiFootprintEditorModel::roleNames() const {
  return {{KeyRole, "key"},     {TimeSpanRole, "timeSpan"}, {ProjectRole, "project"},
          {TitleRole, "title"}, {FactsRole, "facts"},       {ScanRole, "scan"}};
}

QVariant AiFootprintEditorModel::roleData(const AiFootprintEditRow& row, int role) const {
  switch (role) {
    case KeyRole:
      return row.key;
    case TimeSpanRole:
      return row.timeSpan;
    case ProjectRole:
      return row.project;
    case TitleRole:
      return row.title;
    case FactsRole:
      return row.facts;
    // Rises once per scan written to the draft, so a delegate can tell rows replaced by a scan
    // from rows changed by an edit.
    case ScanRole:
      return row.scan;
    default:
      return {};
  }
}

}  // namespace quarn
