/*
 * Holds the client's route table, built on the first call; later calls return a reference to the
 * same list.
 */
#include "home_router.h"

namespace quarn {

const QList<RouteEntry>& HomeRouter::routes() {
  static const QList<RouteEntry> table = {
      {QStringLiteral("/home"), QStringLiteral("HomeScreen.qml"), false},
      {QStringLiteral("/comment"), QStringLiteral("CommentScreen.qml"), false},
      {QStringLiteral("/setting"), QStringLiteral("SettingPage.qml"), true},
      {QStringLiteral("/setting/ai"), QStringLiteral("AiConnectPage.qml"), true},
  };
  return table;
}

}  // namespace quarn
