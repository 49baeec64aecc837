#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quarn::standin {

// The account the stand-in signs everybody in as, and its teammates.
inline constexpr const char* kMyUserId = "1001";
inline constexpr const char* kMyName = "Lin Qiao";

// Each area scripts its own endpoints over its own in-memory data.
void installCoreRoutes(quarn::test::FakeService& service);
void installAuthRoutes(quarn::test::FakeService& service);
void installUserRoutes(quarn::test::FakeService& service);
void installMediaRoutes(quarn::test::FakeService& service);
void installTeamRoutes(quarn::test::FakeService& service);
void installContentRoutes(quarn::test::FakeService& service);
void installPreferencesRoutes(quarn::test::FakeService& service);
void installWebSocketRoutes(quarn::test::FakeService& service);

// Closes every WebSocket this often (0: never), so clients show their reconnects.
void setWebSocketDropEvery(std::chrono::seconds every);
// Sends every WebSocket a "self_sync" hint this often (0: never; 20 s unless set).
void setSelfSyncEvery(std::chrono::seconds every);

// The account an access token names ("sub" of its middle part); none for a token of another shape.
// The stand-in checks no signature, so a token of an earlier run is as good as one of this run.
std::optional<QString> tokenAccount(const QByteArray& token);
// The account a request's bearer token names; none without one.
std::optional<QString> bearerAccount(const quarn::test::FakeRequest& request);

// Puts a file into the stand-in's object storage under `key`; it is read back with a signed link.
void storeStandinFile(const QString& key, const QByteArray& bytes, const QByteArray& contentType);
// The storage keys of the generated pictures, made and stored on first use.
const QStringList& standinPictureKeys();
// One teammate appreciates or comments on a record of the first space, in English or Chinese.
// `turn` picks who does what, so successive turns vary.
void teammateActs(int turn);

// Goals, a Chinese space and a record whose visibility change is refused (routes_compose.cpp).
void installComposeRoutes(quarn::test::FakeService& service);
bool refusesVisibilityChange(const QString& recordId);

// Records of every kind with pictures of many sizes in the storage; needs the bound endpoint.
void installShowcase(quarn::test::FakeService& service);
// Puts a record into the stand-in's data set.
void addStandinRecord(const quarn::test::Json& record);
// Who is present in a focus matter, under which name, until when (a past time: gone).
void setStandinPresence(const QString& matterId, const QString& userId, const QString& name,
                        const QDateTime& until);
// Focus matters, their presence and the records linked to matters; with `elsewhereMinutes`
// above 0 the user runs a session "from another device" that ends there halfway.
void installFocusRoutes(quarn::test::FakeService& service, int elsewhereMinutes);
// Who takes part in a matter, and who voted for which option key of a vote record.
void setStandinParticipants(const QString& matterId, const QStringList& userIds);
void setStandinVotes(const QString& recordId, const QMap<QString, QString>& optionByUser);
// Votes and shared matters in every state (records r601 to r606).
void installMatterShowcase();
// Zhou Yi's latest record in "t1": a goal with its period (standin_browse.cpp).
void installBrowseData();

// How long a new QR code waits before it reports "scanned", and then "confirmed".
void setQrDelays(std::chrono::milliseconds scanAfter, std::chrono::milliseconds confirmAfter);

inline void installAll(quarn::test::FakeService& service) {
  installCoreRoutes(service);
  installAuthRoutes(service);
  installUserRoutes(service);
  installMediaRoutes(service);
  installTeamRoutes(service);
  installContentRoutes(service);
  installPreferencesRoutes(service);
  installWebSocketRoutes(service);
}

}  // namespace quarn::standin
