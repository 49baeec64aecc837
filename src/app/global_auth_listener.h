#pragma once

#include <QObject>

namespace quarn {

class RootScope;

// Signs the user out on every new unauthorized event and goes to "/qrLogin" when the
// login status turns to signed out (only once the navigator exists); signed in before the
// navigator has a page, it goes from "/splash" to "/home" as the start screen would.
class GlobalAuthListener : public QObject {
  Q_OBJECT
 public:
  explicit GlobalAuthListener(RootScope& scope, QObject* parent = nullptr);
};

}  // namespace quarn
