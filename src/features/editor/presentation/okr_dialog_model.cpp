/*
 * Shows the goal settings of the shared publish draft and writes each choice straight back through
 * setOkrSetting. The getters look the draft up through the scope on every call, and without a
 * scope they answer with an empty text, -1 or a range around the present day. When the sheet
 * opens, _firstFrame fills what the draft lacks; when done succeeds, _persistColorIdx stores the
 * colour's index, from which the next _firstFrame takes the following colour.
 */
#include "okr_dialog_model.h"

#include "core/platform/clock.h"
#include "core/platform/stores.h"
#include "core/state/root_scope.h"
#include "core/storage/account_prefs.h"
#include "l10n/app_localizations.h"
#include "publish_controller.h"
#include "shared/util/time_util.h"
#include "shared/util/toast_util.h"
#include "shared/widgets/shared_views.h"

#include <QPointer>

namespace quarn {

int OkrDialogModel::nextColorIndex(std::optional<qint64> stored) {
  // The second modulo keeps a negative remainder inside 0 to 4: a stored -3 gives -2, then 3. A
  // stored 4 wraps to 0, and nothing stored also gives 0.
  const qint64 n = stored.value_or(-1) + 1;
  return int(((n % 5) + 5) % 5);
}

int OkrDialogModel::chipFor(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end) {
  if (!start || !end) return -1;
  // A part of a day is dropped, so 7 days and 23 hours still match the 7-day chip at index 0,
  // while 8 days match none and give -1.
  const qint64 days = start->msecsTo(*end) / 86400000;  // truncated toward zero
  for (int i = 0; i < int(kChipDays.size()); ++i)
    if (kChipDays[i] == days) return i;
  return -1;
}

QDateTime OkrDialogModel::now() const {
  return scope() ? scope()->platform().clock->now().toLocalTime() : QDateTime::currentDateTime();
}

QDateTime OkrDialogModel::todayStart() const {
  return QDateTime(now().date(), QTime(0, 0));
}

QVariantList OkrDialogModel::colors() const {
  QVariantList out;
  for (quint32 c : kPalette) out << QColor::fromRgba(c);
  return out;
}

int OkrDialogModel::chosenColor() const {
  if (!scope()) return -1;
  const quint32 c = publishProvider(*scope()).state().okrSetting.color;
  for (int i = 0; i < int(kPalette.size()); ++i)
    if (kPalette[i] == c) return i;
  return -1;
}

QStringList OkrDialogModel::chipLabels() const {
  return {tr2(QStringLiteral("1 week"), QStringLiteral("一周")),
          tr2(QStringLiteral("1 month"), QStringLiteral("一个月")),
          tr2(QStringLiteral("3 months"), QStringLiteral("三个月")),
          tr2(QStringLiteral("1 year"), QStringLiteral("一年"))};
}

int OkrDialogModel::chosenChip() const {
  if (!scope()) return -1;
  const PublishOkrSetting& g = publishProvider(*scope()).state().okrSetting;
  return chipFor(g.startTime, g.endTime);
}

QString OkrDialogModel::startText() const {
  if (!scope()) return {};
  const PublishOkrSetting& g = publishProvider(*scope()).state().okrSetting;
  // A missing start is only displayed as the present day; the draft itself is not changed by this
  // getter.
  return TimeUtil::formatTimestamp(g.startTime ? g.startTime->toLocalTime() : now());
}

QString OkrDialogModel::endText() const {
  if (!scope()) return {};
  const PublishOkrSetting& g = publishProvider(*scope()).state().okrSetting;
  return g.endTime ? TimeUtil::formatTimestamp(g.endTime->toLocalTime()) : QString();
}

QCoro::Task<void> OkrDialogModel::_firstFrame() {
  if (!scope() || _firstFrameDone) co_return;
  // The sheet may be closed during the wait below, so the model is reached through a guarded
  // pointer afterwards.
  QPointer<OkrDialogModel> self(this);
  RootScope* rootScope = scope();
  PublishController& draft = publishProvider(*rootScope);
  const PublishOkrSetting& g = draft.state().okrSetting;
  PublishOkrSetting::Changes dates;
  // Only absent dates are filled, so a loaded goal keeps its own. With both absent, start and end
  // are equal, the span is 0 days and no chip is chosen.
  if (!g.startTime) dates.startTime = todayStart();
  if (!g.endTime) dates.endTime = todayStart();
  if (dates.startTime || dates.endTime) draft.setOkrSetting(dates);
  if (draft.state().okrSetting.color == PublishOkrSetting::kDefaultColor) {
    // The wait gives the user time to pick a colour or start another draft. The rotation colour is
    // set only if the generation noted here still stands and the colour is still the default.
    const int generation = draft.draftGeneration();
    const QString key = co_await accountPrefsProvider(*rootScope).scopedKey(QString::fromLatin1(kColorKey));
    if (!self) co_return;
    const std::shared_ptr<PrefsStore> prefs = rootScope->platform().prefs;
    if (prefs && prefs->open() && draft.draftGeneration() == generation &&
        draft.state().okrSetting.color == PublishOkrSetting::kDefaultColor) {
      std::optional<qint64> stored;
      bool ok = false;
      if (const std::optional<QString> text = prefs->value(key)) {
        // Text that isn't a number leaves stored empty, so the rotation starts again at index 0; a
        // stored "2" leads to index 3.
        const qint64 n = text->trimmed().toLongLong(&ok);
        if (ok) stored = n;
      }
      draft.setOkrSetting({.color = kPalette[size_t(nextColorIndex(stored))]});
    }
  }
  _firstFrameDone = true;
  Q_EMIT changed();
}

void OkrDialogModel::chooseColor(int index) {
  if (!scope() || index < 0 || index >= int(kPalette.size())) return;
  publishProvider(*scope()).setOkrSetting({.color = kPalette[size_t(index)]});
}

void OkrDialogModel::chooseChip(int index) {
  if (!scope() || index < 0 || index >= int(kChipDays.size())) return;
  const QDateTime start = todayStart();
  // Seconds are added rather than calendar days so that the span is an exact multiple of 24 hours,
  // even over a clock change, and chipFor finds the same chip again.
  publishProvider(*scope()).setOkrSetting(
      {.endTime = start.addSecs(qint64(kChipDays[size_t(index)]) * 24 * 3600), .startTime = start});
}

DayRange OkrDialogModel::startRange() const {
  const QDateTime n = now();
  QDate initial = n.date();
  if (scope())
    if (const auto& s = publishProvider(*scope()).state().okrSetting.startTime)
      initial = s->toLocalTime().date();
  return DayRange::around(QDate(n.date().year() - 1, 1, 1), initial, QDate(n.date().year() + 30, 1, 1));
}

void OkrDialogModel::_pickStart(const QDate& day) {
  if (!scope() || !day.isValid()) return;
  PublishController& draft = publishProvider(*scope());
  const QDateTime start(day, QTime(0, 0));
  PublishOkrSetting::Changes c{.startTime = start};
  const std::optional<QDateTime>& end = draft.state().okrSetting.endTime;
  // The end must lie strictly after the start. With a start moved to 10 March, an end of 8 or 10
  // March at 00:00 becomes 17 March, while 11 March stays. The reference points into the draft's
  // state, so it is read before setOkrSetting replaces that state.
  if (end && !(*end > start)) c.endTime = start.addDays(7);
  draft.setOkrSetting(c);
}

DayRange OkrDialogModel::endRange() const {
  QDateTime base = now();
  std::optional<QDateTime> end;
  if (scope()) {
    const PublishOkrSetting& g = publishProvider(*scope()).state().okrSetting;
    if (g.startTime) base = g.startTime->toLocalTime();
    end = g.endTime;
  }
  // The earliest end is the day after the start. A start and end both on 10 March at 00:00
  // therefore open the picker on 11 March.
  const QDate first = base.date().addDays(1);
  return DayRange::around(first, end && *end > base ? end->toLocalTime().date() : first,
                          QDate(base.date().year() + 30, 1, 1));
}

void OkrDialogModel::_pickEnd(const QDate& day) {
  if (!scope() || !day.isValid()) return;
  PublishController& draft = publishProvider(*scope());
  PublishOkrSetting::Changes c{.endTime = QDateTime(day, QTime(0, 0))};
  if (!draft.state().okrSetting.startTime) c.startTime = now();
  draft.setOkrSetting(c);
}

QJSValue OkrDialogModel::openStartPicker(QQuickItem* view) const {
  return SharedViews::showCleanDatePicker(view, startRange());
}

QJSValue OkrDialogModel::openEndPicker(QQuickItem* view) const {
  return SharedViews::showCleanDatePicker(view, endRange());
}

bool OkrDialogModel::done() {
  if (!scope()) return false;
  PublishController& draft = publishProvider(*scope());
  if (!draft.state().okrSetting.endTime) {
    toastProvider(*scope()).show(
        tr2(QStringLiteral("Please choose a goal end date"), QStringLiteral("请选择目标结束时间")));
    return false;
  }
  // The save is not awaited: done answers at once, whether or not the index gets stored. Setting
  // isUse also ends a shared matter in the draft, since setOkrSetting turns joinable off.
  _persistColorIdx(draft.state().okrSetting.color);
  draft.setOkrSetting({.isUse = true});
  return true;
}

QCoro::Task<void> OkrDialogModel::_persistColorIdx(quint32 color) {
  int index = -1;
  for (int i = 0; i < int(kPalette.size()); ++i)
    if (kPalette[i] == color) index = i;
  // A colour outside the palette has no index, so the stored one stays and the rotation goes on
  // from it.
  if (index < 0 || !scope()) co_return;
  RootScope* rootScope = scope();
  const std::shared_ptr<PrefsStore> prefs = rootScope->platform().prefs;
  // After this wait only local values are used, so the save can finish even if the sheet and its
  // model are already gone.
  const QString key = co_await accountPrefsProvider(*rootScope).scopedKey(QString::fromLatin1(kColorKey));
  if (prefs && prefs->open()) prefs->setValue(key, QString::number(index));
}

}  // namespace quarn
