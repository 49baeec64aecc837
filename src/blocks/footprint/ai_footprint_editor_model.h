#pragma once

#include "shared/models/keyed_list_model.h"
#include "shared/util/json_reader.h"

#include <QtQml/qqmlregistration.h>
#include <QQmlParserStatus>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace quarn {

class RootScope;

// One session row of the footprint editor, ready to show.
struct AiFootprintEditRow {
  QString key;       // "fp_" + the start text; a later session with the same start adds "#2", "#3"
  QString timeSpan;  // "09:05–10:40", "--:--" for a missing or unreadable time
  QString project;
  QString title;
  QString facts;  // "3 commits · 2 files", "" when there is nothing to say
  int scan = 0;   // raised by every scan written: the titles shown then take the scanned ones
  bool operator==(const AiFootprintEditRow&) const = default;
};

// The footprint card's inline editor (AiFootprintInlineEditor): the draft's sessions as rows
// changed in place, the totals line, and the scan that fills the card from today's local AI
// sessions. A scan writes only into the draft it was started for, while that draft still
// carries the footprint card, and only when it is the latest scan.
class AiFootprintEditorModel : public KeyedListModel<AiFootprintEditRow>, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(QString totalsText READ totalsText NOTIFY textsChanged)
 public:
  enum Role { KeyRole = Qt::UserRole + 1, TimeSpanRole, ProjectRole, TitleRole, FactsRole, ScanRole };

  explicit AiFootprintEditorModel(QObject* parent = nullptr);
  explicit AiFootprintEditorModel(RootScope& scope, QObject* parent = nullptr);
  ~AiFootprintEditorModel() override;

  void classBegin() override {}
  void componentComplete() override;

  bool scanning() const { return _scanning; }
  int count() const { return rowCount(); }
  QString totalsText() const { return _totalsText; }

  // "Rescan": inert while a scan runs.
  Q_INVOKABLE void rescan();
  Q_INVOKABLE void setTitle(const QString& key, const QString& title);
  Q_INVOKABLE void remove(const QString& key);

  // The "totals" object of a session list.
  static Json totals(const Json& sessions);
  // "Total 2 sessions · 1h 5m · 1 projects" / "合计 2 个会话 · 1 小时 5 分 · 1 个项目".
  static QString totalsLine(const Json& sessions);
  static QString timeSpan(const Json& session);
  static QString facts(const Json& session);
  static QList<AiFootprintEditRow> rowsOf(const Json& sessions);

  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void scanningChanged();
  void countChanged();
  void textsChanged();

 protected:
  QString keyOf(const AiFootprintEditRow& row) const override { return row.key; }
  QVariant roleData(const AiFootprintEditRow& row, int role) const override;

 private:
  void _bind(RootScope& scope);
  void _sync(bool scan = true);
  // The draft carries the footprint card without sessions.
  bool _needsScan() const;
  void _scanIfEmpty();
  QCoro::Task<> _scan();
  void _write(const Json& sessions);
  void _setScanning(bool on);
  int _indexOf(const QString& key) const;
  // The row keys of `rows`: kept while the sessions keep their starts in order (a title edit),
  // or given by the editor's own removal, so each field stays over its session.
  void _keyRows(QList<AiFootprintEditRow>& rows);

  RootScope* _scope = nullptr;
  Json _sessions = Json::array();
  QString _totalsText;
  bool _scanning = false;
  int _scanSerial = 0;
  int _generation = -1;
  int _scans = 0;
  QStringList _starts;                  // the sessions' starts, in row order
  std::optional<QStringList> _ownKeys;  // the keys an own removal leaves, while it writes
};

}  // namespace quarn
