// Seeded records are older than the showcase's, so every member's latest record stays as it was.
// Focus sessions and shared matters of the stand-in: a focus matter in "t1" whose two present
// members renew their presence (one leaves after a while), a progress matter started by the
// signed-in user, records linked to the streak and the progress matter, a matter with twelve
// participants, and optionally a session of the user's "from another device".
#include "standin.h"
#include "standin_spaces.h"

#include <QTimer>

namespace quarn::standin {

using quarn::test::Json;

namespace {

Json matterRecord(const char* id, const char* user, const char* content, int kind, double hoursAgo) {
  Json r = standinRecord(id, user, "t1", QString::fromUtf8(content), hoursAgo);
  r["joinable"] = true;
  r["matter_kind"] = kind;
  return r;
}

Json linkedRecord(const char* id, const char* user, const char* matterId, const char* content,
                  double hoursAgo) {
  Json r = matterRecord(id, user, content, 0, hoursAgo);
  r.erase("joinable");
  r.erase("matter_kind");
  r["matter_id"] = matterId;
  return r;
}

constexpr const char* kFocusMatter = "m801";
constexpr const char* kProgressMatter = "m802";
constexpr const char* kStreakMatter = "r105";

}  // namespace

void installFocusRoutes(quarn::test::FakeService& service, int elsewhereMinutes) {
  addStandinRecord(matterRecord(kFocusMatter, "1003", "晚自习 · Evening study hall", 3, 50));
  addStandinRecord(
      matterRecord(kProgressMatter, kMyUserId, "重写新手指南 Rewrite the onboarding guide", 0, 60));
  addStandinRecord(linkedRecord("m811", "1002", kStreakMatter, "5 km before breakfast, legs are sore", 52));
  addStandinRecord(linkedRecord("m812", "1006", kStreakMatter, "今天跑了 6 公里，下雨也没停", 44));
  addStandinRecord(linkedRecord("m813", kMyUserId, kProgressMatter, "Drafted the first three chapters", 56));
  addStandinRecord(linkedRecord("m814", "1007", kProgressMatter, "补了安装步骤的截图", 41));
  setStandinParticipants(kProgressMatter, {QString::fromLatin1(kMyUserId), "1007"});
  setStandinParticipants(kFocusMatter, {"1003", "1006"});
  QStringList twelve;
  for (int i = 2; i <= 13; ++i) twelve << QString::number(1000 + i);
  setStandinParticipants(kStreakMatter, twelve);

  // Two teammates focus in the study hall and renew their presence every minute; Ava leaves
  // after six minutes.
  auto renew = [] {
    static const QDateTime started = QDateTime::currentDateTimeUtc();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    setStandinPresence(kFocusMatter, "1006", QStringLiteral("王小雨"), now.addSecs(25 * 60));
    setStandinPresence(kFocusMatter, "1003", QStringLiteral("Ava Hart"),
                       started.secsTo(now) < 6 * 60 ? now.addSecs(25 * 60) : now.addSecs(-1));
  };
  renew();
  auto* renewal = new QTimer(&service);
  QObject::connect(renewal, &QTimer::timeout, renewal, renew);
  renewal->start(60 * 1000);

  if (elsewhereMinutes > 0) {
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(qint64(elsewhereMinutes) * 60);
    setStandinPresence(kFocusMatter, QString::fromLatin1(kMyUserId), QString::fromLatin1(kMyName), until);
    // Ended on the other device halfway through.
    const int endAfterMs = std::max(30, elsewhereMinutes * 30) * 1000;
    QTimer::singleShot(endAfterMs, &service, [] {
      setStandinPresence(kFocusMatter, QString::fromLatin1(kMyUserId), QString(), QDateTime());
    });
  }
}

}  // namespace quarn::standin
