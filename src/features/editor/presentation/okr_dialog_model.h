#pragma once

#include "compose_view_model.h"
#include "shared/widgets/day_range.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QDate>
#include <QJSValue>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <array>

class QQuickItem;

namespace quarn {

// The "Goal period" sheet over the shared draft: the palette, the quick periods, the two dates
// and what Done and the pickers do. It edits the draft live and keeps no copy.
class OkrDialogModel : public ComposeViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList colors READ colors CONSTANT)
  Q_PROPERTY(int chosenColor READ chosenColor NOTIFY changed)
  Q_PROPERTY(QStringList chipLabels READ chipLabels NOTIFY changed)
  Q_PROPERTY(int chosenChip READ chosenChip NOTIFY changed)
  Q_PROPERTY(QString startText READ startText NOTIFY changed)
  Q_PROPERTY(QString endText READ endText NOTIFY changed)
  Q_PROPERTY(bool firstFrameDone READ firstFrameDone NOTIFY changed)
 public:
  using ComposeViewModel::ComposeViewModel;

  static constexpr std::array<quint32, 5> kPalette{0xFF7E9CB8, 0xFF74A89B, 0xFFC8AC72, 0xFFC79386,
                                                   0xFFA294B5};
  static constexpr std::array<int, 4> kChipDays{7, 30, 90, 365};
  static constexpr const char* kColorKey = "goal_color_last_idx_v1";

  // The palette index after the stored one (absent: −1), modulo 5.
  static int nextColorIndex(std::optional<qint64> stored);
  // The chip whose days equal the whole days from start to end, or −1.
  static int chipFor(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);

  QVariantList colors() const;
  int chosenColor() const;
  QStringList chipLabels() const;
  int chosenChip() const;
  // The date as year-month-day; the start shows today when the draft has none; "" for no end.
  QString startText() const;
  QString endText() const;
  bool firstFrameDone() const { return _firstFrameDone; }

  // After the sheet is shown: missing dates become today at 00:00, a default colour the next of the
  // rotation (nothing stored).
  Q_INVOKABLE void firstFrame() { _firstFrame(); }
  QCoro::Task<void> _firstFrame();
  Q_INVOKABLE void chooseColor(int index);
  Q_INVOKABLE void chooseChip(int index);
  // The pickers' ranges, and what a picked day does.
  DayRange startRange() const;
  void _pickStart(const QDate& day);
  DayRange endRange() const;
  void _pickEnd(const QDate& day);
  // QML: opens the picker over `view` with the range; the promise resolves with the picked day
  // (a Date at local midnight) or null, which `pickedStart`/`pickedEnd` take.
  Q_INVOKABLE QJSValue openStartPicker(QQuickItem* view) const;
  Q_INVOKABLE QJSValue openEndPicker(QQuickItem* view) const;
  Q_INVOKABLE void pickedStart(const QDateTime& day) { _pickStart(day.toLocalTime().date()); }
  Q_INVOKABLE void pickedEnd(const QDateTime& day) { _pickEnd(day.toLocalTime().date()); }
  // False (with a toast) without an end; otherwise stores the colour index, turns the goal on and
  // answers true (the sheet closes).
  Q_INVOKABLE bool done();
  QCoro::Task<void> _persistColorIdx(quint32 color);

 private:
  QDateTime now() const;
  QDateTime todayStart() const;
  bool _firstFrameDone = false;
};

}  // namespace quarn
