// Data for browsing the home screen: Zhou Yi's latest record in "t1" is a goal with its period,
// so the status bar has a goal to follow while the pager and the strip move.
#include "standin.h"
#include "standin_spaces.h"

#include <QDateTime>

namespace quarn::standin {

using quarn::test::Json;

namespace {

// Noon UTC `days` from today (negative: before), so the day reads the same in nearby zones.
std::string noonUtc(int days) {
  const QDateTime noon(QDateTime::currentDateTimeUtc().date().addDays(days), QTime(12, 0), Qt::UTC);
  return noon.toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace

void installBrowseData() {
  Json goal =
      standinRecord("b801", "1004", "t1", QStringLiteral("Sketch something every day this month"), 2.5);
  goal["record_type"] = 2;
  goal["color"] = "4294940672";
  goal["okr_from"] = noonUtc(-10);
  goal["okr_to"] = noonUtc(20);
  addStandinRecord(goal);
}

}  // namespace quarn::standin
