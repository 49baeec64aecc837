// The session-log parser of AiFootprintScanner: one JSON-lines file in, one row or none out.
#include "ai_footprint_scanner.h"
#include "footprint_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <simdjson.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace quarn {

namespace {

using simdjson::dom::element;
using simdjson::dom::object;

// Cap on the paths kept for one row: _addFile ignores further ones, so the files touched first in
// the log win.
constexpr qsizetype kMaxFiles = 12;
constexpr qsizetype kTitleUnits = 40;
constexpr qint64 kMaxGapSeconds = 900;
// Bytes asked for per read. A line may be longer: its pieces then gather in the carry buffer over
// several reads.
constexpr size_t kChunk = 1 << 20;
constexpr size_t kKeptParserCapacity = 4u << 20;

QString qs(std::string_view v) {
  return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

// False when the key is missing or its value is not a string, since simdjson passes the first
// error down the chain. The view points into the parser's own memory and dies with the next parse,
// so whatever outlives the line is copied through qs.
bool textMember(const object& o, std::string_view key, std::string_view& out) {
  return o.at_key(key).get_string().get(out) == simdjson::SUCCESS;
}

bool isTrue(const object& o, std::string_view key) {
  bool b = false;
  return o.at_key(key).get_bool().get(b) == simdjson::SUCCESS && b;
}

// The prompt text of a "user" entry: the content when it is a text, else the "text" of the
// first "text" item of a content list.
QString firstText(const object& line) {
  object message;
  if (line.at_key("message").get_object().get(message) != simdjson::SUCCESS) return {};
  element content;
  if (message.at_key("content").get(content) != simdjson::SUCCESS) return {};
  std::string_view text;
  if (content.get_string().get(text) == simdjson::SUCCESS) return qs(text);
  simdjson::dom::array items;
  if (content.get_array().get(items) != simdjson::SUCCESS) return {};
  for (element item : items) {
    object o;
    if (item.get_object().get(o) != simdjson::SUCCESS) continue;
    std::string_view type;
    if (!textMember(o, "type", type) || type != "text") continue;
    // The first "text" item decides, even when its "text" is missing: later items are not tried.
    return textMember(o, "text", text) ? qs(text) : QString();
  }
  return {};
}

// Prompts refused here neither count as turns nor give a title. The empty case also covers "user"
// entries in which firstText found no text at all.
bool skippedPrompt(const QString& prompt) {
  return prompt.isEmpty() || prompt.startsWith(QLatin1String("<command-")) ||
         prompt.startsWith(QLatin1String("Caveat:")) || prompt.startsWith(QLatin1String("[Request"));
}

QString projectOf(const QString& cwd) {
  // Skipping empty parts lets a trailing slash pass: "C:\work\app\" gives "app". A bare "/" gives
  // an empty name, and _parseSession then falls back to the log's own folder.
  const QStringList parts = QString(cwd).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
  return parts.isEmpty() ? QString() : parts.last();
}

// Reads count characters from at without a bounds check, so the caller must have checked the
// length. Returns -1 as soon as one is not a digit.
int digits(std::string_view v, size_t at, size_t count) {
  int n = 0;
  for (size_t i = at; i < at + count; ++i) {
    const char c = v[i];
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
qint64 daysFromCivil(int y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  y -= m <= 2;
  // Rounds down for negative years too: January of year 0 has become y = -1, which gives era -1
  // and yoe 399, where plain division would give era 0.
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is
  // 719468, so the result is 0.
  return qint64(era) * 146097 + doe - 719468;
}

// The instant of the usual log form "YYYY-MM-DDTHH:MM:SS[.f, up to 3 digits](Z|+HH:MM|-HH:MM)"
// as milliseconds since the epoch, read without the time-zone machinery; none for any other form.
std::optional<qint64> quickInstant(std::string_view v) {
  // The length test comes first because it makes the fixed indexes up to v[19] valid. A time
  // without a zone has 19 characters at most before any fraction; without one it is turned away
  // here and left to Qt in instantOf.
  if (v.size() < 20 || v[4] != '-' || v[7] != '-' || v[10] != 'T' || v[13] != ':' || v[16] != ':')
    return std::nullopt;
  const int y = digits(v, 0, 4), mo = digits(v, 5, 2), d = digits(v, 8, 2);
  const int h = digits(v, 11, 2), mi = digits(v, 14, 2), sec = digits(v, 17, 2);
  // The month must be in range before it indexes kMonthDays; the upper bound of the day follows
  // there, once the month and leap year are known.
  if (y < 0 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
    return std::nullopt;
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kMonthDays[mo - 1] + (mo == 2 && leap)) return std::nullopt;
  size_t at = 19;
  int ms = 0;
  if (v[at] == '.') {
    size_t n = 0;
    while (at + 1 + n < v.size() && v[at + 1 + n] >= '0' && v[at + 1 + n] <= '9') ++n;
    if (n == 0 || n > 3) return std::nullopt;
    // Scales the fraction by its digit count: ".5" is 500 ms, ".05" is 50 and ".005" is 5.
    ms = digits(v, at + 1, n) * (n == 1 ? 100 : n == 2 ? 10 : 1);
    at += 1 + n;
  }
  qint64 offsetMinutes = 0;
  if (at + 1 == v.size() && v[at] == 'Z') {
    offsetMinutes = 0;
  } else if (at + 6 == v.size() && (v[at] == '+' || v[at] == '-') && v[at + 3] == ':') {
    const int oh = digits(v, at + 1, 2), om = digits(v, at + 4, 2);
    if (oh < 0 || oh > 23 || om < 0 || om > 59) return std::nullopt;
    offsetMinutes = (v[at] == '-' ? -1 : 1) * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  // The offset is subtracted to reach UTC: 10:00:00+02:00 has offsetMinutes 120 and becomes 08:00
  // UTC.
  const qint64 seconds = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec - offsetMinutes * 60;
  return seconds * 1000 + ms;
}

// A log timestamp as milliseconds since the epoch; a time without a zone is local time.
std::optional<qint64> instantOf(std::string_view v) {
  if (const std::optional<qint64> quick = quickInstant(v)) return quick;
  const QDateTime t = QDateTime::fromString(qs(v), Qt::ISODateWithMs);
  if (!t.isValid()) return std::nullopt;
  return t.toMSecsSinceEpoch();
}

// Times are kept as milliseconds since the epoch while the lines stream by: comparing local
// date-times converts through the system's time-zone functions, which take a process-wide lock.
struct SessionState {
  qint64 windowStart = 0;
  qint64 windowEnd = 0;
  // Holds the verdict on the latest readable timestamp, so an entry without one is treated like
  // the entry before it. It starts false: nothing counts until a time inside the window is seen.
  bool inWindow = false;
  std::optional<qint64> first;
  std::optional<qint64> last;
  qint64 activeSeconds = 0;
  QString cwd;
  QString project;
  QString aiTitle;
  QString promptTitle;
  int turns = 0;
  QStringList files;
  const AiFootprintScanner::FolderSeen* folderSeen = nullptr;

  void line(const object& o) {
    // Checked before the timestamp, so these entries add no active time, folder, title or files
    // either.
    if (isTrue(o, "isSidechain")) return;
    std::string_view v;
    if (textMember(o, "timestamp", v)) {
      if (const std::optional<qint64> t = instantOf(v)) take(*t);
    }
    // The folder is taken even from entries outside the window, and the first non-empty one stays.
    // The callback runs at once, so it is also called for a file that ends up giving no row.
    if (cwd.isEmpty() && textMember(o, "cwd", v)) {
      cwd = qs(v);
      project = projectOf(cwd);
      if (folderSeen && *folderSeen) (*folderSeen)(cwd);
    }
    std::string_view type;
    if (!textMember(o, "type", type)) return;
    // Titles are read before the window test below, so one written outside the window still names
    // the session. The last non-blank title wins.
    if (type == "ai-title") {
      if (textMember(o, "aiTitle", v)) {
        const QString title = qs(v).trimmed();
        if (!title.isEmpty()) aiTitle = footprint::cutWithEllipsis(title, kTitleUnits);
      }
      return;
    }
    if (!inWindow) return;
    if (type == "file-history-delta") {
      if (textMember(o, "trackingPath", v)) AiFootprintScanner::_addFile(files, qs(v), cwd);
    } else if (type == "assistant") {
      toolFiles(o);
    } else if (type == "user" && !isTrue(o, "isMeta")) {
      const QString prompt = firstText(o).trimmed();
      if (skippedPrompt(prompt)) return;
      ++turns;
      if (promptTitle.isEmpty()) promptTitle = footprint::cutWithEllipsis(prompt.simplified(), kTitleUnits);
    }
  }

  // The window is half-open: a time equal to windowEnd is outside. Such a time leaves last alone,
  // so the next gap is measured from the last time inside.
  void take(qint64 t) {
    if (t < windowStart || t >= windowEnd) {
      inWindow = false;
      return;
    }
    if (last) {
      const qint64 gap = (t - *last) / 1000;
      // A gap of 900 seconds counts in full, one of 901 not at all. Times that run backwards add
      // nothing, and fractions of a second are dropped from each gap.
      if (gap > 0 && gap <= kMaxGapSeconds) activeSeconds += gap;
    }
    inWindow = true;
    last = t;
    if (!first) first = t;
  }

  void toolFiles(const object& o) {
    object message;
    simdjson::dom::array content;
    if (o.at_key("message").get_object().get(message) != simdjson::SUCCESS) return;
    if (message.at_key("content").get_array().get(content) != simdjson::SUCCESS) return;
    for (element item : content) {
      object call;
      if (item.get_object().get(call) != simdjson::SUCCESS) continue;
      std::string_view type, name, path;
      if (!textMember(call, "type", type) || type != "tool_use") continue;
      if (!textMember(call, "name", name) || (name != "Edit" && name != "Write" && name != "NotebookEdit"))
        continue;
      object input;
      if (call.at_key("input").get_object().get(input) != simdjson::SUCCESS) continue;
      if (textMember(input, "file_path", path)) AiFootprintScanner::_addFile(files, qs(path), cwd);
    }
  }
};

}  // namespace

void AiFootprintScanner::_addFile(QStringList& files, const QString& path, const QString& cwd) {
  if (files.size() >= kMaxFiles || cwd.isEmpty()) return;
  const QString p = QString(path).replace(u'\\', u'/');
  // The closing slash keeps a sibling folder out: with cwd "/w/app", "/w/app2/a.cpp" does not
  // match, while "/w/app/src/a.cpp" is stored as "src/a.cpp".
  const QString prefix = QString(cwd).replace(u'\\', u'/') + u'/';
  if (!p.startsWith(prefix, Qt::CaseInsensitive)) return;
  const QString rest = p.mid(prefix.size());
  if (!files.contains(rest)) files.append(rest);
}

std::optional<AiFootprintScanRow> AiFootprintScanner::_parseSession(const QString& file,
                                                                    const QDateTime& windowStart,
                                                                    const QDateTime& windowEnd,
                                                                    const FolderSeen& folderSeen) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;

  SessionState s;
  s.folderSeen = &folderSeen;
  s.windowStart = windowStart.toMSecsSinceEpoch();
  s.windowEnd = windowEnd.toMSecsSinceEpoch();
  // The parser and buffers stay with the worker thread from file to file: allocating them per
  // file costs more in page faults than the parse itself. A parser grown by a very long line is
  // let go afterwards rather than kept.
  thread_local simdjson::dom::parser parser;
  struct Buffers {
    // Lines are parsed in place; simdjson may read up to SIMDJSON_PADDING bytes past a line.
    std::string chunk = std::string(kChunk + simdjson::SIMDJSON_PADDING, '\0');
    std::string carry;
  };
  thread_local Buffers buffers;
  std::string& chunk = buffers.chunk;
  std::string& carry = buffers.carry;
  // An earlier file on this thread may have left bytes here, by an early return or by a last line
  // without a newline; they would be glued to this file's first line.
  carry.clear();
  // A destructor does this so that every way out of the function is covered. The swap is needed
  // because clear() would keep the capacity.
  struct Trim {
    ~Trim() {
      if (parser.capacity() > kKeptParserCapacity) parser = simdjson::dom::parser();
      if (buffers.carry.capacity() > kKeptParserCapacity) std::string().swap(buffers.carry);
    }
  } trim;
  bool readFailed = false;

  // False means give up the whole file; a blank line, broken JSON or a value that is not an object
  // is skipped with true. The false given to parse spares simdjson's padded copy, so the caller
  // must provide SIMDJSON_PADDING readable bytes past size.
  auto handle = [&](const char* data, size_t size) -> bool {
    element doc;
    object o;
    // The parser checks UTF-8 before anything else: a line that is not UTF-8 text makes the
    // whole file unreadable, whether or not it would have been JSON.
    const simdjson::error_code error = parser.parse(data, size, false).get(doc);
    if (error == simdjson::UTF8_ERROR) return false;
    if (error != simdjson::SUCCESS) return true;
    if (doc.get_object().get(o) != simdjson::SUCCESS) return true;
    s.line(o);
    return true;
  };

  for (;;) {
    // Asked once per chunk; what was gathered so far is dropped, not returned as a partial row.
    if (_quitting()) return std::nullopt;
    const qint64 n = in.read(chunk.data(), static_cast<qint64>(kChunk));
    if (n < 0) {
      readFailed = true;
      break;
    }
    if (n == 0) break;
    const char* begin = chunk.data();
    const char* endOfData = begin + n;
    const char* cursor = begin;
    while (cursor < endOfData) {
      const char* nl =
          static_cast<const char*>(memchr(cursor, '\n', static_cast<size_t>(endOfData - cursor)));
      if (!nl) {
        carry.append(cursor, static_cast<size_t>(endOfData - cursor));
        break;
      }
      bool ok;
      if (!carry.empty()) {
        carry.append(cursor, static_cast<size_t>(nl - cursor));
        // The size is taken before the padding is added, so the parser is not told to read the
        // padding as JSON.
        const size_t size = carry.size();
        carry.resize(size + simdjson::SIMDJSON_PADDING);
        ok = handle(carry.data(), size);
        carry.clear();
      } else {
        ok = handle(cursor, static_cast<size_t>(nl - cursor));
      }
      if (!ok) return std::nullopt;
      cursor = nl + 1;
    }
  }
  if (readFailed) return std::nullopt;
  // The last line may lack its newline and is then still waiting here.
  if (!carry.empty()) {
    const size_t size = carry.size();
    carry.resize(size + simdjson::SIMDJSON_PADDING);
    if (!handle(carry.data(), size)) return std::nullopt;
  }

  // take sets first and last together, so this one test covers both uses below.
  if (!s.first) return std::nullopt;
  const QString title = !s.aiTitle.isEmpty() ? s.aiTitle : s.promptTitle;
  if (title.isEmpty()) return std::nullopt;
  AiFootprintScanRow row;
  row.start = QDateTime::fromMSecsSinceEpoch(*s.first, Qt::LocalTime);
  row.end = QDateTime::fromMSecsSinceEpoch(*s.last, Qt::LocalTime);
  row.project = s.project.isEmpty() ? QFileInfo(file).absoluteDir().dirName() : s.project;
  row.title = title;
  row.turns = s.turns;
  // At least one minute is reported: 20 seconds round to 0 and become 1, while 90 seconds round up
  // to 2.
  row.activeMin = static_cast<int>(std::clamp<double>(std::round(s.activeSeconds / 60.0), 1, 1440));
  row.cwd = s.cwd;
  row.files = s.files.mid(0, kMaxFiles);
  return row;
}

}  // namespace quarn
