#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace quarn {

// How a matter of a kind is joined and contributed to.
enum class MatterStatus { progress, streak, vote, presence };

// One shared-matter kind. The texts follow the language in force at each call.
struct MatterKindSpec {
  int code = 0;
  MatterStatus status = MatterStatus::progress;
  bool pickable = true;
  std::optional<int> defaultDeadlineDays;  // days ahead of the start, ending at 23:59:59

  QString name() const;
  QString shortName() const;
  QString joinVerb() const;
  QString contributeVerb() const;
  QString togetherWord() const;

  // The deadline a matter of this kind gets when started at `now`: the local day that many days
  // ahead at 23:59:59; none for the kinds without one.
  std::optional<QDateTime> defaultDeadline(const QDateTime& now) const;

  bool operator==(const MatterKindSpec&) const = default;
};

// The five matter kinds.
class MatterKindRegistry {
 public:
  static const QList<MatterKindSpec>& all();
  // The kind with that code; kind 0 for any other code.
  static MatterKindSpec of(int code);
  // The kinds a user may start, in table order.
  static QList<MatterKindSpec> pickable();
};

QString matterKindName(int code);

}  // namespace quarn
