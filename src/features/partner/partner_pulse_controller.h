#pragma once

#include "core/state/holder.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quarn {

class Clock;
class ClockTimer;
class PartnerApi;
class RootScope;
class UserInfoController;
class WindowVisibleController;

// One entry of the partner notices: a post, new comments on a partner's record, or a reply to me.
struct PartnerNotice {
  QString userId;
  QString name;
  QString teamId;
  QString contentId;
  QString snippet;
  bool isPost = false;
  int commentDelta = 0;
  QDateTime time;  // local
  bool replyToMe = false;
  bool read = false;

  // "post|<user>" for a post, else "c|<replyToMe>|<record>".
  QString key() const;
  PartnerNotice copyWith(bool read, std::optional<int> commentDelta = std::nullopt) const;
  bool operator==(const PartnerNotice&) const = default;
};

// Unread first, then newest; at most 50, none older than 7 days at the last merge.
struct PartnerPulseState {
  QList<PartnerNotice> notices;
  int unread() const;
  bool operator==(const PartnerPulseState&) const = default;
};

// Collects partner notices from a 90 s poll (while the window is focused) and live WebSocket
// notices. Polls are single-flight and belong to the account they were made for. Live notices
// that come in a burst are merged together, once, a short while after the first of them.
class PartnerPulseController : public Holder<PartnerPulseState> {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kPollInterval{90};
  static constexpr qint64 kKeepSeconds = 604800;
  static constexpr int kMaxNotices = 50;
  // How long live notices gather before they are merged (one state change per burst).
  static constexpr std::chrono::milliseconds kBurstWindow{100};

  PartnerPulseController(std::function<PartnerApi&()> api, std::shared_ptr<Clock> clock,
                         WindowVisibleController& visible, UserInfoController& userInfo,
                         QObject* parent = nullptr);
  ~PartnerPulseController() override;

  // A decoded WebSocket "common" message. A reply joins the notices kBurstWindow after the
  // first live notice not yet merged.
  void onInteraction(const QVariantMap& message);
  void markItemRead(const QString& key);

  // Reads "common_message_type": a number truncated, else its text as an integer, else 0.
  static int _asInt(const QVariant& value);

 private:
  struct Baseline {
    QString contentId;
    int commentCount = 0;
  };
  void _gate(bool visible);
  QCoro::Task<> _poll();
  void _absorb(const QList<PartnerNotice>& fresh);
  void _absorbPending();
  static void _sort(QList<PartnerNotice>& notices);
  QDateTime _now() const;

  std::function<PartnerApi&()> _api;
  std::shared_ptr<Clock> _clock;
  UserInfoController& _userInfo;
  std::unique_ptr<ClockTimer> _timer;
  // Live notices not yet merged, already merged by key among themselves, least recently
  // changed first; never more than kMaxNotices (an older one could not outlast the cap).
  QList<PartnerNotice> _pending;
  std::unique_ptr<ClockTimer> _burstTimer;
  std::optional<QHash<QString, Baseline>> _baseline;
  QString _userId;
  quint64 _accountGeneration = 0;
  bool _polling = false;
};

PartnerPulseController& partnerPulseProvider(RootScope& scope);

}  // namespace quarn
